// Safe-area fitting: panels take the safe area's corners as anchors at creation, and again in
// the frame after the watcher sees a change, while they are enabled.
#include <gtest/gtest.h>

#include "game/safe_area/safe_area_detection.h"
#include "game/safe_area/safe_area_panel.h"
#include "support/fixture.h"

using namespace platform;
using testing_support::EngineFixture;

namespace {

class SafeAreaTest : public EngineFixture {
protected:
    SafeAreaTest() {
        canvas = &make("Canvas");
        canvas->addUiRect();
    }
    GameObject& panel(const std::string& name) {
        auto p = canvas->addChild(name);
        auto& r = p->addUiRect();
        r.anchorMin = {0.5f, 0.5f};
        r.anchorMax = {0.5f, 0.5f};
        p->addScript<SafeAreaPanel>();
        return *p;
    }
    void watcher() { make("SafeArea").addScript<SafeAreaDetection>(); }
    static void expectAnchors(GameObject& p, Vec2 mn, Vec2 mx) {
        EXPECT_NEAR(p.uiRect()->anchorMin.x, mn.x, 1e-6) << p.name();
        EXPECT_NEAR(p.uiRect()->anchorMin.y, mn.y, 1e-6) << p.name();
        EXPECT_NEAR(p.uiRect()->anchorMax.x, mx.x, 1e-6) << p.name();
        EXPECT_NEAR(p.uiRect()->anchorMax.y, mx.y, 1e-6) << p.name();
    }
    GameObject* canvas = nullptr;
};

TEST_F(SafeAreaTest, AFullScreenSafeAreaGivesZeroAndOne) {
    engine.device().setScreenSize({1280, 720});
    engine.device().setSafeArea({{0, 0}, {1280, 720}});
    expectAnchors(panel("Panel"), {0, 0}, {1, 1});
}

TEST_F(SafeAreaTest, TurningTheDeviceMovesEnabledPanelsInTheNextFrameOnly) {
    // Landscape with the notch on the left.
    engine.device().setScreenSize({2400, 1080});
    engine.device().setSafeArea({{120, 0}, {2400, 1080}});
    watcher();
    GameObject& on = panel("On");
    GameObject& off = panel("Off");
    expectAnchors(on, {0.05f, 0}, {1, 1});
    step();
    off.setActive(false);

    // Turned over: the notch is now on the right.
    engine.device().setSafeArea({{0, 0}, {2280, 1080}});
    expectAnchors(on, {0.05f, 0}, {1, 1});  // not before the next frame
    step();
    expectAnchors(on, {0, 0}, {0.95f, 1});
    expectAnchors(off, {0.05f, 0}, {1, 1});

    // Enabled again it keeps its old anchors until the next change it hears of.
    off.setActive(true);
    step();
    expectAnchors(off, {0.05f, 0}, {1, 1});
    engine.device().setSafeArea({{120, 60}, {2400, 1080}});
    step();
    expectAnchors(off, {0.05f, 60.0f / 1080}, {1, 1});
    expectAnchors(on, {0.05f, 60.0f / 1080}, {1, 1});
}

TEST_F(SafeAreaTest, WithoutAWatcherPanelsAreFittedOnceAtCreation) {
    engine.device().setSafeArea({{64, 0}, {1280, 720}});
    GameObject& p = panel("Panel");
    expectAnchors(p, {0.05f, 0}, {1, 1});
    engine.device().setSafeArea({{0, 0}, {1280, 720}});
    run(0.5);
    expectAnchors(p, {0.05f, 0}, {1, 1});
}

TEST_F(SafeAreaTest, ADestroyedPanelLeavesTheList) {
    watcher();
    GameObject& p = panel("Panel");
    step();
    EXPECT_EQ(SafeAreaDetection::OnSafeAreaChanged->size(), 1u);
    p.destroy();
    step();
    EXPECT_TRUE(SafeAreaDetection::OnSafeAreaChanged->empty());
    engine.device().setSafeArea({{10, 0}, {1280, 720}});
    step();  // the watcher tells nobody, and nothing breaks
}

TEST_F(SafeAreaTest, ScreenSizeCountsInWholePixels) {
    engine.device().setScreenSize({1000.7f, 500.9f});
    engine.device().setSafeArea({{100, 50}, {900, 450}});
    expectAnchors(panel("Panel"), {0.1f, 0.1f}, {0.9f, 0.9f});
}

}  // namespace
