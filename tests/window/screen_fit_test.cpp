// The screen a person's window gives the game, and the safe area carried along with it.
#include "platform/window/screen_fit.h"

#include <gtest/gtest.h>

#include "platform/services/device.h"

namespace {

using platform::Rect;
using platform::Vec2;

void expectNear(Vec2 a, Vec2 b, float tol = 0.01f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

struct ScreenCase {
    Vec2 window, screen;
};

TEST(ScreenForWindow, IsTheWindowsShapeBetween4By3And3Point2To1) {
    const ScreenCase cases[] = {
        {{1280, 720}, {1280, 720}},
        {{1600, 760}, {1600, 760}},          // 2.1:1, a phone's shape: all of it
        {{1024, 768}, {1024, 768}},          // 4:3, a tablet: all of it
        {{1280, 400}, {1280, 400}},          // 3.2:1, a wide desktop window: all of it
        {{1000, 900}, {1000, 750}},          // taller than 4:3: bars above and below
        {{3000, 800}, {2560, 800}},          // wider than 3.2:1: bars at the sides
        {{1920.6f, 1080.4f}, {1920, 1080}},  // whole pixels
        {{0, 500}, {0, 0}},                  // nothing to fit to
    };
    for (const ScreenCase& c : cases) {
        Vec2 got = platform::screenForWindow(c.window);
        EXPECT_EQ(got.x, c.screen.x) << c.window.x << "x" << c.window.y;
        EXPECT_EQ(got.y, c.screen.y) << c.window.x << "x" << c.window.y;
    }
}

TEST(SafeInsets, ANotchKeepsItsShareOfTheScreenWhenTheScreenChanges) {
    using platform::SafeInsets;
    // 120 px on the left and 30 at the top of 1280x720, as the notch profile has it.
    SafeInsets notch = SafeInsets::of({1280, 720}, {{120, 0}, {1280, 690}});
    Rect big = notch.on({2560, 1440});
    expectNear(big.min, {240, 0});
    expectNear(big.max, {2560, 1380});
    Rect odd = notch.on({1001, 563});
    expectNear(odd.min, {94, 0});  // 93.84, whole pixels
    expectNear(odd.max, {1001, 540});
    // The whole screen stays the whole screen.
    Rect whole = SafeInsets::of({1280, 720}, {{0, 0}, {1280, 720}}).on({1000, 563});
    expectNear(whole.min, {0, 0});
    expectNear(whole.max, {1000, 563});
}

TEST(ScreenFit, FollowsTheWindowOnlyWhenItChangesAndKeepsTheLastScreenWhileMinimised) {
    platform::Device device;
    device.setSafeArea({{120, 0}, {1280, 690}});  // a notch on 1280x720
    platform::ScreenFit fit;
    fit.begin(device);
    EXPECT_TRUE(fit.follow(device, {1280, 720})) << "the first fit after begin always applies";
    EXPECT_FALSE(fit.follow(device, {1280, 720}));
    EXPECT_TRUE(fit.follow(device, {2560, 1440}));
    EXPECT_EQ(device.screenSize(), (Vec2{2560, 1440}));
    expectNear(device.safeArea().min, {240, 0});
    EXPECT_FALSE(fit.follow(device, {0, 0}));
    EXPECT_EQ(device.screenSize(), (Vec2{2560, 1440}));
}

}  // namespace
