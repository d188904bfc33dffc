// The kneading stage: the hand's slide-in, the nine frames cross-fading one step per completed
// run while the finger stays down, the stretch button at count 7 and the hand's exit after it.
#include <gtest/gtest.h>

#include "decor_fixture.h"
#include "game/palette_decoration/pink_slime_hand_work.h"
#include "game/palette_decoration/pink_slime_tool_drag.h"

namespace {

using decor_test::Colour;
using decor_test::DecorScene;
using decor_test::kFrame;
using decor_test::kSameFrame;
using platform::GameObject;

class PinkKneading : public ::testing::Test {
protected:
    PinkKneading() : d(Colour::Pink) {
        d.openKneading();
        hand = &d.object("PinkSlimeHand/HandWork");
        work = &d.script<PinkSlimeHandWork>("PinkSlimeHand");
        // The slide-in ends half a second after the stage starts, and the handler starts a frame later.
        while (!(hand->getScript<PinkSlimeToolDrag>() && hand->getScript<PinkSlimeToolDrag>()->started)) d.step();
    }
    void press() {
        d.engine().input().setRawTouch(0, *app::resolveTarget(d.engine(), "HandWork"), true);
        d.step();
    }
    /// Lifts the finger before the next frame, so that frame has no drag.
    void release() {
        d.engine().input().setRawTouch(0, d.engine().input().pointerPosition(), false);
        d.step();
    }
    float alpha(int frame) {
        return work->PinkSlimeHandsArray[static_cast<std::size_t>(frame)]->spriteRenderer()->color.a;
    }
    std::string stretchShown() { return "active " + d.at("PinkSlimeHand/Canvas/pinkSlimeStretchBtn") + " 1"; }

    DecorScene d;
    GameObject* hand = nullptr;
    PinkSlimeHandWork* work = nullptr;
};

TEST_F(PinkKneading, TheHandSlidesInAndTheFramesStartWithOnlyTheFirstShowing) {
    EXPECT_NEAR(hand->localPosition().y, -4.73, 1e-4);
    EXPECT_EQ(alpha(0), 1);
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(alpha(i), 0) << i;
    EXPECT_TRUE(d.object("PinkSlimeHand/Hand4").activeSelf());
    EXPECT_FALSE(d.object("PinkSlimeHand/Canvas/pinkSlimeStretchBtn").activeSelf());
}

TEST_F(PinkKneading, HoldingStillReachesSevenThenOneMoreFrameEndsKneadingWithTwoCompletionSounds) {
    press();
    d.step();  // drag frames come from the frame after the press
    double firstDrag = d.now();
    EXPECT_FALSE(d.object("PinkSlimeHand/Hand4").activeSelf());
    while (work->count < 7 && d.now() < firstDrag + 6) d.step();
    ASSERT_EQ(work->count, 7);
    // Each step ends 0.6 s after its first run began and the next begins on the following drag frame.
    EXPECT_NEAR(d.now() - firstDrag, 4.2 + 6 * kFrame, kSameFrame);
    EXPECT_NEAR(d.lastTime(stretchShown()), d.now(), kSameFrame);
    d.step();
    double lastDrag = d.now();
    d.step();
    EXPECT_EQ(hand->getScript<PinkSlimeToolDrag>(), nullptr);
    EXPECT_EQ(hand->boxCollider(), nullptr);
    d.run(0.7);
    auto done = d.times(DecorScene::effect("taskComplete"));
    ASSERT_EQ(done.size(), 2u);
    EXPECT_NEAR(done[0], lastDrag + 0.5, kFrame + kSameFrame);
    EXPECT_NEAR(done[1], lastDrag + 0.6, kFrame + kSameFrame);
    EXPECT_NEAR(d.lastTime("stop " + std::string("RainBowScene/SoundManager/loopSource")), done[0], kSameFrame);
    EXPECT_NEAR(hand->localPosition().y, -8.51, 1e-4);
    // Runs of step 6 started on the frames before still fade frame 7 back in once step 7 has faded
    // it out; frame 8, opaque and drawn above every other frame, is what shows.
    EXPECT_EQ(alpha(8), 1);
    EXPECT_EQ(work->PinkSlimeHandsArray[8]->spriteRenderer()->color, (platform::Color{1, 1, 1, 1}));
    for (int i = 0; i < 8; ++i)
        EXPECT_LT(work->PinkSlimeHandsArray[static_cast<std::size_t>(i)]->spriteRenderer()->sortingOrder,
                  work->PinkSlimeHandsArray[8]->spriteRenderer()->sortingOrder);
    EXPECT_EQ(work->count, 7);
    release();
}

TEST_F(PinkKneading, OneDragFrameRunsStepZeroToItsEndAndNothingMore) {
    press();
    d.step();
    double dragged = d.now();
    release();
    d.runTo(dragged + 0.4);
    EXPECT_NEAR(alpha(1), 1, 1e-6);
    EXPECT_EQ(alpha(0), 1);
    EXPECT_EQ(work->count, 0);
    d.runTo(dragged + 0.6);
    EXPECT_NEAR(alpha(0), 0, 1e-6);
    EXPECT_EQ(work->count, 1);
    d.run(2);
    EXPECT_EQ(work->count, 1);
    EXPECT_EQ(alpha(2), 0);
}

TEST_F(PinkKneading, ReleasingHalfWayStopsTheLoopAndTheNextDragGoesOnFromTheCountReached) {
    press();
    d.run(1.0);
    EXPECT_EQ(work->count, 1);
    release();
    EXPECT_EQ(d.eventsOf("stop").size(), 1u);
    d.run(0.6);
    // The step under way finished without the finger.
    EXPECT_EQ(work->count, 2);
    auto* drag = hand->getScript<PinkSlimeToolDrag>();
    EXPECT_NEAR(hand->position().x, drag->startPosition.x, 1e-4);
    EXPECT_NEAR(hand->position().y, drag->startPosition.y, 1e-4);
    press();
    d.step();
    double again = d.now();
    while (work->count < 3 && d.now() < again + 2) d.step();
    EXPECT_EQ(work->count, 3);
    EXPECT_NEAR(d.now() - again, 0.6, kSameFrame);
    release();
}

TEST_F(PinkKneading, StoppingAtSevenShowsTheStretchButtonButNeverTheLastFrame) {
    press();
    while (work->count < 7 && d.now() < 10) d.step();
    release();
    d.run(2);
    EXPECT_TRUE(d.object("PinkSlimeHand/Canvas/pinkSlimeStretchBtn").activeSelf());
    EXPECT_EQ(alpha(7), 1);
    EXPECT_EQ(alpha(8), 0);
    EXPECT_NE(hand->getScript<PinkSlimeToolDrag>(), nullptr);
    EXPECT_TRUE(d.times(DecorScene::effect("taskComplete")).empty());
}

TEST(PinkKneadingStretchButton, ClosesTheKneadingStageAndOpensTheStretchStage) {
    for (Colour c : {Colour::Pink, Colour::Blue}) {
        SCOPED_TRACE(c == Colour::Pink ? "pink" : "blue");
        DecorScene d(c);
        d.openKneading();
        d.run(0.7);
        d.play("hold HandWork for 5\nwait 0.5\ntap pinkSlimeStretchBtn\n");
        double pressed = d.lastTime("active " + d.at(d.names.stretch) + " 1");
        ASSERT_GT(pressed, 0);
        EXPECT_FALSE(d.object(d.names.kneading).activeSelf());
        EXPECT_NEAR(d.lastTime("interactable RainBowScene/SettingPopup/SettingButton 0"), pressed, kSameFrame);
        EXPECT_NEAR(d.lastTime(DecorScene::effect("click")), pressed, kSameFrame);
        // The stretch stage's hands make it usable again when they start.
        d.step();
        EXPECT_NEAR(d.lastTime("interactable RainBowScene/SettingPopup/SettingButton 1"), pressed + kFrame, kSameFrame);
    }
}

}  // namespace
