// The shared motion of dragged tools: the grab offset, circling about the rest place, the glide
// back and the slide away, on a hand-made handler in a code-built scene.
#include "platform/kit/drag_motion.h"

#include <cmath>

#include "support/fixture.h"

using namespace platform;
using testing_support::EngineFixture;

namespace {

constexpr float kFrame = 1.0f / 60;

/// A handler in the shape of the game's two: the state in its own fields, the moves in DragMotion.
struct Handle : Script {
    Vec3 offset{};
    Vec3 startPosition{};
    float RotateSpeed = 5;
    float Radius = 1;
    float _angle = 0;
    bool circling = false;
    DragMotion motion{*this, {offset, startPosition, _angle, RotateSpeed, Radius}};

    void start() override { motion.recordRest(); }
    void onPointerDown() override { motion.grab(); }
    void onPointerDrag() override {
        motion.follow();
        if (circling) motion.circle();
    }
    void onPointerUp() override { motion.glideBack(); }
};

class DragMotionTest : public EngineFixture {
protected:
    Handle& tool(Vec3 at) {
        GameObject& o = make("Tool", at);
        o.addBoxCollider().size = {2, 2};
        Handle* h = o.addScript<Handle>();
        step();  // started: the rest place is recorded
        return *h;
    }
    void pointer(Vec2 world, bool down) { engine.input().setRawTouch(0, engine.worldToScreen(world), down); }
};

TEST_F(DragMotionTest, TheGrabbedPointStaysUnderThePointerAtDepthZero) {
    Handle& h = tool({1, 2, 3});
    pointer({1.5f, 2.25f}, true);
    step();
    EXPECT_NEAR(h.offset.x, -0.5f, 1e-4);
    EXPECT_NEAR(h.offset.y, -0.25f, 1e-4);
    pointer({4, -1}, true);
    step();
    Vec3 p = h.gameObject().position();
    EXPECT_NEAR(p.x, 3.5f, 1e-4);
    EXPECT_NEAR(p.y, -1.25f, 1e-4);
    EXPECT_EQ(p.z, 0);
    EXPECT_EQ(h.startPosition.z, 3) << "the rest place keeps its depth";
}

TEST_F(DragMotionTest, ACirclingToolRunsClockwiseFromTheTopAndGoesOnFromWhereItStopped) {
    Handle& h = tool({1, 2, 0});
    h.circling = true;
    pointer({1, 2}, true);
    step();  // the press; drag frames follow it
    const int frames = 20;
    for (int i = 0; i < frames; ++i) step();
    // One angle step of speed times the frame's time for every drag frame, the pointer ignored.
    EXPECT_NEAR(h._angle, 5 * kFrame * frames, 1e-4);
    Vec3 p = h.gameObject().position();
    EXPECT_NEAR(p.x, 1 + std::sin(h._angle), 1e-4);
    EXPECT_NEAR(p.y, 2 + std::cos(h._angle), 1e-4);
    EXPECT_GT(p.x, 1) << "angle up to pi/2 is right of the top: clockwise";
    pointer({1, 2}, false);
    run(1);
    float reached = h._angle;
    pointer({1, 2}, true);
    step();
    step();
    EXPECT_NEAR(h._angle, reached + 5 * kFrame, 1e-4) << "a new drag does not start the circle again";
}

TEST_F(DragMotionTest, AReleasedToolGlidesBackToItsRestPlaceInHalfASecond) {
    Handle& h = tool({0, 0, 0});
    pointer({0, 0}, true);
    step();
    pointer({4, 0}, true);
    step();
    pointer({4, 0}, false);
    step();  // released at x 4
    run(0.25);
    // Out-quadratic by default: three quarters of the way at half time.
    EXPECT_NEAR(h.gameObject().position().x, 1, 0.15);
    run(0.3);
    EXPECT_NEAR(h.gameObject().position().x, 0, 1e-4);
}

TEST_F(DragMotionTest, ADoneToolLosesItsHandlerAndColliderAndSlidesAwayLinearly) {
    Handle& h = tool({0, 0, 0});
    Ref<GameObject> o = h.gameObject().ref();
    int ended = 0;
    h.motion.slideAway<Handle>(o, {2, 0, 0}, [&ended] { ++ended; });
    EXPECT_EQ(o->getScript<Handle>(), nullptr);
    step();
    EXPECT_EQ(o->boxCollider(), nullptr);
    run(0.25);
    EXPECT_NEAR(o->localPosition().x, 1, 0.1) << "linear, and it outlives the handler that started it";
    EXPECT_EQ(ended, 0);
    run(0.3);
    EXPECT_NEAR(o->localPosition().x, 2, 1e-4);
    EXPECT_EQ(ended, 1);
}

}  // namespace
