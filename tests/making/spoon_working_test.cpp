// Stirring: the five mixture looks, the piling-up of chains, the spoon's loop, Next and the way out.
#include "game/making/making_scene_script.h"
#include "game/making/tool_drags.h"
#include "making_fixture.h"

using making_test::at;
using making_test::effect;
using making_test::kFrame;
using making_test::kSameFrame;

namespace {

class Stirring : public making_test::MakingScene {
protected:
    void SetUp() override {
        makeUpToSpoon();
        play("wait 0.05\n");  // the spoon's handler has started
    }
    MakingSceneScript& making() { return script<MakingSceneScript>("MakingScene"); }
    double firstDragFrame() { return first("log In The Spoon Condition of Distance"); }
    std::string loopStart() { return "loop " + at("SoundManager/loopSource") + " spoonInGlass"; }
    std::string loopStop() { return "stop " + at("SoundManager/loopSource"); }
    std::string nextShown() { return "active " + at("Canvas/NextSceneBtn") + " 1"; }
};

TEST_F(Stirring, HeldWithoutABreakTheStagesFollowOnAndNextShowsAfterSixSeconds) {
    play("press Spoon\n");
    double pressed = now();
    // The looks change while the child stirs, not only when the chains have run out.
    play("wait 1.45\n");
    EXPECT_GT(object("Bowl/mix1").spriteRenderer()->color.a, 0.2f);
    EXPECT_LT(object("Bowl/BowlWater").spriteRenderer()->color.a, 0.8f);
    play("wait 5.05\n");
    double T = firstDragFrame();
    EXPECT_NEAR(T, pressed + kFrame, kSameFrame);

    // Each stage's first chain starts on the drag frame after the completion that set the stage,
    // so every hand-over adds one frame to the round seconds.
    EXPECT_NEAR(first("log SpoonCount:1") - T, 1.5, kSameFrame);
    EXPECT_NEAR(first("log SpoonCount:2") - T, 2.5 + 1 * kFrame, kSameFrame);
    EXPECT_NEAR(first("log SpoonCount:3") - T, 3.5 + 2 * kFrame, kSameFrame);
    EXPECT_NEAR(first("log SpoonCount:4") - T, 4.5 + 3 * kFrame, kSameFrame);
    EXPECT_NEAR(first(nextShown()) - T, 6.0 + 4 * kFrame, kSameFrame);
    // The loop stops at step 2 of the first final chain, though the spoon is still held.
    EXPECT_NEAR(first(loopStop(), pressed) - T, 5.5 + 4 * kFrame, kSameFrame);
    EXPECT_EQ(times(loopStart()).size(), 1u);

    // One stirring call per drag frame.
    std::size_t dragFrames = times("log In The Spoon Condition of Distance").size();
    EXPECT_EQ(dragFrames, static_cast<std::size_t>(6.5 * 60));
    EXPECT_EQ(times("log In The Spoon Function Caliing").size(), dragFrames);
    EXPECT_EQ(making().SpoonCount, 4) << "stage 4 never moves on";

    // Let go: the chains already started run out and leave the last look.
    play("release\nwait 1.6\n");
    EXPECT_EQ(object("Bowl/mix5").spriteRenderer()->color.a, 1.0f);
    for (const char* layer : {"Bowl/BowlWater", "Bowl/GlueinBowl", "Bowl/PowderInBowl", "Bowl/vaselineBowl",
                              "Bowl/mix1", "Bowl/mix2", "Bowl/mix3", "Bowl/mix4"})
        EXPECT_EQ(object(layer).spriteRenderer()->color.a, 0.0f) << layer;
    EXPECT_FALSE(object("SpoonIndicationHand").activeSelf());
    EXPECT_EQ(object("SpoonIndicationHand").spriteRenderer()->color.a, 0.0f);
    EXPECT_EQ(making().SpoonCount, 4);
}

TEST_F(Stirring, AOneSecondStirThenReleaseEndsAtStageOne) {
    play("hold Spoon for 1\n");
    double released = now();
    std::size_t dragFrames = times("log In The Spoon Function Caliing").size();
    EXPECT_EQ(dragFrames, 60u);
    EXPECT_NEAR(first(loopStop(), released - 1.1), released, kSameFrame) << "the loop stops at the release";
    run(3);
    EXPECT_EQ(making().SpoonCount, 1);
    // One line per stage-0 chain started, each completing 1.5 s after its drag frame.
    std::vector<double> ones = times("log SpoonCount:1");
    ASSERT_EQ(ones.size(), dragFrames);
    EXPECT_NEAR(ones.front() - firstDragFrame(), 1.5, kSameFrame);
    EXPECT_TRUE(times("log SpoonCount:2").empty());
    EXPECT_EQ(times("log In The Spoon Function Caliing").size(), dragFrames) << "nothing more without a drag";
    EXPECT_EQ(times(loopStart()).size(), 1u);
    EXPECT_EQ(object("Bowl/mix1").spriteRenderer()->color.a, 1.0f);
}

TEST_F(Stirring, NextLeavesForTheDecorationSceneThroughTheLoadingScreen) {
    play("hold Spoon for 6.5\nwait 1.6\n");
    ASSERT_TRUE(object("Canvas/NextSceneBtn").activeSelf());
    play("tap NextSceneBtn\n");
    double tapped = now();
    EXPECT_NEAR(first("interactable " + at("SettingPopup/SettingButton") + " 0"), tapped, kSameFrame);
    EXPECT_NEAR(first(effect("click"), tapped - kFrame), tapped, kSameFrame);
    play("until \"scene LoadingMenu\" within 1\n");
    EXPECT_NEAR(now() - tapped, 0.5, kSameFrame);
    play("until \"scene RainBowScene\" within 6\n");
}

TEST_F(Stirring, HeldOnAfterNextTheSpoonGlidesBackOnReleaseAndTheLastFinalChainSendsItAway) {
    play("hold Spoon for 7\n");
    double released = now();
    double lastDrag = times("log In The Spoon Condition of Distance").back();
    EXPECT_NEAR(first(spoonHintShown(), released), released, kSameFrame) << "the release shows the hint";
    run(lastDrag + 1.5 - now());
    EXPECT_EQ(object("Spoon").localPosition().x, 15.0f);
    EXPECT_EQ(object("Spoon").localPosition().y, -0.68f);
    EXPECT_FALSE(object("SpoonIndicationHand").activeSelf());
    EXPECT_TRUE(object("Canvas/NextSceneBtn").activeSelf()) << "Next stays";
    EXPECT_NE(object("Spoon").getScript<ToolDrags>(), nullptr) << "the spoon keeps its handler";
}

}  // namespace
