// The window's pointers as the engine's touches, shared by the desktop and the browser: numbers,
// the bars, the overlays, cancelled presses and play-script runs.
#include "platform/window/touch_router.h"

#include <gtest/gtest.h>

#include "support/fixture.h"

namespace {

using platform::PointerPhase;
using platform::Vec2;

// Feeds mouse and finger events through a router and checks which touches it holds and what the
// engine then reports. Each event passes the current engine, overlays, view and input switch, so a
// test can change these between events. Held positions are in window pixels, and the engine's
// input is read only after a frame has run.
class TouchRouterTest : public testing_support::EngineFixture {
protected:
    // A window taller than the screen: bars of 90 px above and below the 1280x720 view.
    platform::ViewMapping view{{1280, 900}, {1280, 720}};
    // Starts with no sources, so presses go to the game until a test adds a panel.
    platform::Overlays overlays;
    platform::TouchRouter router;
    bool personInput = true;

    void mouse(PointerPhase phase, Vec2 p) { router.route({engine, overlays, view, personInput}, true, 0, p, phase); }
    void finger(std::int64_t id, PointerPhase phase, Vec2 p) {
        router.route({engine, overlays, view, personInput}, false, id, p, phase);
    }
    std::vector<int> held() const {
        std::vector<int> out;
        for (auto& [id, p] : router.held()) out.push_back(id);
        return out;
    }
};

TEST_F(TouchRouterTest, TheMouseIsTouchZeroAndFingersTakeTheLowestFreeNumber) {
    mouse(PointerPhase::Down, {100, 400});
    finger(71, PointerPhase::Down, {200, 400});
    finger(72, PointerPhase::Down, {300, 400});
    EXPECT_EQ(held(), (std::vector<int>{0, 1, 2}));
    finger(71, PointerPhase::Up, {200, 400});
    finger(73, PointerPhase::Down, {400, 400});  // takes 1 again
    EXPECT_EQ(held(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(router.held().at(1).x, 400);
    // Touches 0, 1 and 2 are already held, so seven of these ten fingers get numbers 3 to 9 and
    // the last three get none.
    for (int f = 100; f < 110; ++f) finger(f, PointerPhase::Down, {500, 400});
    EXPECT_EQ(router.held().size(), 10u) << "touches 0 to 9, no more";
    mouse(PointerPhase::Up, {100, 400});
    EXPECT_FALSE(router.held().count(0));
}

TEST_F(TouchRouterTest, BarsReachNothingAndAFingerSlidingOntoOneStaysAtTheEdge) {
    // The view covers y from 90 to 810 in the window, so 40 and 860 both miss it.
    finger(1, PointerPhase::Down, {640, 40});  // on the top bar
    mouse(PointerPhase::Down, {640, 860});     // on the bottom bar
    EXPECT_TRUE(router.held().empty());
    finger(2, PointerPhase::Down, {640, 450});
    finger(2, PointerPhase::Move, {640, 10});
    EXPECT_EQ(router.held().at(1).y, 90) << "held at the top of the game view";
    engine.frame(1.0 / 60);
    ASSERT_EQ(engine.input().touchCount(), 1);
    // The engine measures y upwards from the bottom of the screen: window y 90 is the top edge of
    // the view, hence 720.
    EXPECT_NEAR(engine.input().getTouch(0).position.y, 720, 0.01f);
}

TEST_F(TouchRouterTest, ACancelledPressLiftsItsTouchWhereItLastWas) {
    finger(5, PointerPhase::Down, {300, 450});
    finger(5, PointerPhase::Move, {320, 450});
    // This frame lets the engine see the touch while it is down, before the cancel ends it.
    engine.frame(1.0 / 60);
    // The cancel's own position is outside the window and must not be used; the touch ends at x =
    // 320, from the last move.
    finger(5, PointerPhase::Cancel, {-50, -50});
    EXPECT_TRUE(router.held().empty());
    // An ended touch is still reported for the frame in which it ends, so the count is 1 although
    // the router holds nothing.
    engine.frame(1.0 / 60);
    ASSERT_EQ(engine.input().touchCount(), 1);
    EXPECT_EQ(engine.input().getTouch(0).phase, platform::TouchPhase::Ended);
    EXPECT_NEAR(engine.input().getTouch(0).position.x, 320, 0.01f);
}

TEST_F(TouchRouterTest, AModalPanelTakesThePressAndItsFingerAndAPlayScriptKeepsThePersonOut) {
    int pressed = 0;
    overlays.addSource([&pressed](platform::Engine&, std::vector<platform::OverlayPanel>& out) {
        platform::OverlayPanel p;
        p.buttons.push_back({"OK", {}, [&pressed] { ++pressed; }});
        out.push_back(std::move(p));
    });
    overlays.update(engine, view.viewRect());
    // The source leaves the button's rectangle empty, so its centre is read only after the update.
    Vec2 ok = overlays.panels()[0].buttons[0].rect.center();
    finger(9, PointerPhase::Down, ok);
    finger(9, PointerPhase::Move, {10, 450});
    EXPECT_TRUE(router.held().empty()) << "the finger works the panel, not the game";
    finger(9, PointerPhase::Up, ok);
    EXPECT_EQ(pressed, 1);
    mouse(PointerPhase::Down, ok);
    mouse(PointerPhase::Cancel, ok);
    EXPECT_EQ(pressed, 1) << "a cancelled press clicks nothing";

    // With the panel gone, only the input switch can keep these presses, which lie inside the
    // view, from the game.
    overlays = platform::Overlays{};
    personInput = false;
    mouse(PointerPhase::Down, {640, 450});
    finger(1, PointerPhase::Down, {640, 450});
    EXPECT_TRUE(router.held().empty());
}

}  // namespace
