// The rainbow kneading stage: three folds, the hand's entry, kneading by drag and the Next button
// to the stretch stage.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/making/tool_drags.h"
#include "rainbow_fixture.h"

namespace {

using rainbow_test::kFrame;
using rainbow_test::kSameFrame;
using rainbow_test::RainbowScene;

// Plays the kneading stage by simulated taps, holds and drags on a whole decoration scene. The
// results are read in two ways: from the live objects (stage counter, hand position and handlers,
// slime sprite) and from the trace, which gives the count and time of each event. The fixture has
// already moved the scene on to kneading, and most tests then fold three times and wait for the
// hand to arrive. The tests advance the scene's time themselves, so the length of each wait
// decides which phase is being checked.
const std::string kSettings = "RainBowScene/SettingPopup/SettingButton";
constexpr const char* kKneadClip = "handMovement";

/// The decoration scene with the kneading stage opened by the tool stage's Next.
class Kneading : public ::testing::Test {
protected:
    Kneading() {
        d.run(0.2);
        // The stage's opener is called directly, so no tool has to be played first. The short runs
        // around it let the scene settle before and after the change.
        d.tools().OPenHandSceneOFRainBow();
        d.run(0.2);
    }
    RainBOwHandWorlk& k() { return d.kneading(); }
    platform::GameObject& hand() { return *k().HAnd; }
    // Counts the drag handlers still in force on the hand. One already marked for removal can
    // still be in the script list, so it is skipped; otherwise a hand that has finished would seem
    // draggable.
    int handlers() {
        int n = 0;
        for (auto& s : hand().scripts())
            if (dynamic_cast<ToolDrags*>(s.get()) && !hand().isRemoving(s.get())) ++n;
        return n;
    }
    std::string slimeSprite() { return k().MIxture->spriteRenderer()->sprite->name; }
    /// A press on the slime beside the place where the hand comes to rest.
    void fold() { d.play("tap -2.2,-2.4\n"); }

    RainbowScene d;
};

TEST_F(Kneading, TheStageStartMakesTheSettingsButtonInteractableAgain) {
    EXPECT_TRUE(k().SettingBtn->interactable);
    EXPECT_EQ(d.count("interactable " + kSettings + " 0"), 1);
    EXPECT_GT(d.first("interactable " + kSettings + " 1"), d.first("interactable " + kSettings + " 0"));
}

TEST_F(Kneading, ThreePressesFoldTheSlimeAndTheThirdBringsTheHandIn) {
    struct Press {
        int count;
        const char* sprite;
    };
    const platform::Vec3 start = hand().localPosition();
    int n = 0;
    // The sprite changes on each press, but the counter reads 1, 2, 2: the third press only sends
    // the hand in, and the counter reaches 3 when the hand has arrived.
    for (Press p : {Press{1, "rb_knead_0"}, Press{2, "rb_knead_1"}, Press{2, "rb_knead_2"}}) {
        fold();
        ++n;
        SCOPED_TRACE(n);
        EXPECT_EQ(d.count(RainbowScene::effect("fold")), n);
        EXPECT_FALSE(k().Hand1->activeSelf());
        EXPECT_EQ(k().CountHands, p.count);
        EXPECT_EQ(slimeSprite(), p.sprite);
    }
    // The hand is on its way: no handler yet.
    d.run(0.25);
    EXPECT_EQ(handlers(), 0);
    // Strictly between the start and the resting height, which shows that the hand moves there
    // over time and does not jump.
    EXPECT_GT(hand().localPosition().y, start.y);
    EXPECT_LT(hand().localPosition().y, -4.78f);
    d.run(0.3);
    EXPECT_EQ(handlers(), 1);
    EXPECT_EQ(k().CountHands, 3);
    EXPECT_NEAR(hand().localPosition().x, 0.58f, 1e-4);
    EXPECT_NEAR(hand().localPosition().y, -4.78f, 1e-4);
    // Later presses only make the fold sound.
    fold();
    d.run(0.6);
    EXPECT_EQ(d.count(RainbowScene::effect("fold")), 4);
    EXPECT_EQ(k().CountHands, 3);
    EXPECT_EQ(handlers(), 1);
    EXPECT_EQ(slimeSprite(), "rb_knead_2");
}

TEST_F(Kneading, APressDuringTheHandsEntryBringsNoSecondHandOrHandler) {
    fold();
    fold();
    fold();
    d.run(0.2);
    fold();
    EXPECT_EQ(d.count(RainbowScene::effect("fold")), 4);
    // The fourth press sounds but leaves the counter at 2, because the hand from the third press
    // is still on its way.
    EXPECT_EQ(k().CountHands, 2);
    d.run(1.0);
    EXPECT_EQ(k().CountHands, 3);
    EXPECT_EQ(handlers(), 1);
    // A tween left on the hand would go on moving it against the player's drag.
    EXPECT_EQ(d.engine().tweens().tweensOn(&hand()), 0u);
    EXPECT_NEAR(hand().localPosition().y, -4.78f, 1e-4);
}

TEST_F(Kneading, TheHandCanBeDraggedOnlyAfterItsEntry) {
    fold();
    fold();
    fold();
    d.run(0.2);
    d.play("hold Hand for 0.2\n");
    // This log line comes from the drag at work, so a count of zero shows that holding the hand
    // during its entry has no effect.
    EXPECT_EQ(d.count("log In The Hand Condition of Distance"), 0);
    d.run(0.3);
    d.play("hold Hand for 0.2\n");
    EXPECT_GT(d.count("log In The Hand Condition of Distance"), 0);
}

TEST_F(Kneading, DraggingKneadsThroughStagesThreeToFiveAndTheHandLeaves) {
    fold();
    fold();
    fold();
    d.run(0.7);
    d.play("press Hand\n");
    double pressed = d.now();
    double at4 = -1, at5 = -1;
    // Steps frame by frame to catch the moment of each stage change. The limit of 400 steps makes
    // a stage that never ends fail the checks below instead of hanging the test.
    for (int i = 0; i < 400 && d.count("log ShowBtn:") == 0; ++i) {
        d.step();
        // The test for a negative time keeps the first frame at which the stage was seen; later
        // frames must not overwrite it.
        if (k().CountHands == 4 && at4 < 0) at4 = d.now();
        if (k().CountHands == 5 && at5 < 0) at5 = d.now();
    }
    d.play("release\n");
    // The first drag frame is the frame after the press; each stage lasts one 0.9 s chain.
    EXPECT_NEAR(at4 - (pressed + kFrame), 0.9, kFrame + kSameFrame);
    // Stage five comes one chain and one frame after stage four, so the gap is 0.9 s plus a frame.
    EXPECT_NEAR(at5 - at4, 0.9 + kFrame, kFrame + kSameFrame);
    // The loop's stop marks the moment the hand leaves. The search starts at the press so that no
    // earlier stop is taken for it.
    double left = d.first("stop RainBowScene/SoundManager/loopSource", pressed);
    EXPECT_NEAR(left - at5, kFrame, kSameFrame);
    EXPECT_EQ(handlers(), 0);
    EXPECT_EQ(hand().boxCollider(), nullptr);
    std::vector<double> done = d.times(RainbowScene::effect("taskComplete"));
    // Both entries are indexed below, so a wrong count has to end the test here. The first sound
    // goes with the hand's leaving, the second with the Next button 0.9 s later.
    ASSERT_EQ(done.size(), 2u);
    EXPECT_NEAR(done[0], left, kSameFrame);
    EXPECT_NEAR(done[1] - left, 0.9, kFrame + kSameFrame);
    EXPECT_NEAR(d.first("log ShowBtn:"), done[1], kSameFrame);
    EXPECT_TRUE(k().NextStretchBtn->activeSelf());
    d.run(1.5);
    EXPECT_EQ(slimeSprite(), "rb_knead_5");
    EXPECT_FLOAT_EQ(k().MIxture->spriteRenderer()->color.a, 1);
    EXPECT_NEAR(hand().localPosition().y, -8.29f, 1e-4);
    EXPECT_EQ(d.count("log ShowBtn:"), 1);
}

TEST_F(Kneading, ReleasingMidStageLetsTheStartedChainsFinishAndTheNextDragGoesOn) {
    fold();
    fold();
    fold();
    d.run(0.7);
    d.play("hold Hand for 0.5\n");
    // Half a second is less than the 0.9 s chain, so the stage has not changed yet. The 0.8 s wait
    // after it takes the total to 1.3 s, past the chain's end.
    EXPECT_EQ(k().CountHands, 3);
    d.run(0.8);
    // The chains started while dragging moved the stage on without a drag.
    EXPECT_EQ(k().CountHands, 4);
    EXPECT_EQ(d.count("log ShowBtn:"), 0);
    d.play("press Hand\n");
    d.play("until \"ShowBtn:\" within 3\nrelease\n");
    EXPECT_EQ(k().CountHands, 5);
    EXPECT_EQ(handlers(), 0);
}

TEST_F(Kneading, TheKneadingSoundStopsWhenTheFingerLiftsAndComesBackWithTheNextDrag) {
    // The shipped stage stops it on release, as the pink and blue hands do; off, as the stage
    // was first written, it sounds on with no finger down until kneading is done.
    for (bool stops : {true, false}) {
        SCOPED_TRACE(stops ? "stops on release" : "sounds on");
        // Each setting gets a scene of its own, so sounds and stage progress from one pass cannot
        // count in the other.
        RainbowScene scene;
        scene.run(0.2);
        scene.tools().OPenHandSceneOFRainBow();
        scene.run(0.2);
        RainBOwHandWorlk& kneading = scene.kneading();
        EXPECT_TRUE(kneading.kneadSoundStopsOnRelease) << "the scene data turns it on";
        kneading.kneadSoundStopsOnRelease = stops;
        for (int i = 0; i < 3; ++i) scene.play("tap -2.2,-2.4\n");
        scene.run(0.7);
        const std::string loop = "loop RainBowScene/SoundManager/loopSource " + std::string(kKneadClip),
                          stop = "stop RainBowScene/SoundManager/loopSource";
        // Counts only the events at or after a given time, so that each hold is judged apart from
        // the one before it.
        auto since = [&](const std::string& event, double from) {
            auto t = scene.times(event);
            return std::count_if(t.begin(), t.end(), [&](double x) { return x >= from; });
        };
        double before = scene.now();
        scene.play("hold Hand for 0.3\n");
        EXPECT_EQ(since(loop, before), 1);
        scene.run(0.3);
        EXPECT_EQ(since(stop, before), stops ? 1 : 0);
        double again = scene.now();
        scene.play("hold Hand for 0.3\n");
        EXPECT_EQ(since(loop, again), stops ? 1 : 0) << "a loop still sounding is not started again";
        // Kneading must still be unfinished here, because finishing stops the loop as well and
        // would hide which rule stopped it.
        EXPECT_LT(kneading.CountHands, 5);
    }
}

TEST_F(Kneading, NextOpensTheStretchStage) {
    fold();
    fold();
    fold();
    d.run(0.7);
    d.play("press Hand\nuntil \"ShowBtn:\" within 4\nrelease\n");
    // The settings button was already switched off once when the stage opened, so the searches
    // below start from this moment.
    double before = d.now();
    d.play("tap op:RainbowStretchScene\n");
    double at = d.first("log in btn", before);
    ASSERT_GE(at, 0);
    EXPECT_NEAR(d.first("interactable " + kSettings + " 0", before), at, kSameFrame);
    EXPECT_NEAR(d.first(RainbowScene::effect("click"), before), at, kSameFrame);
    EXPECT_TRUE(d.object("RainBOwStrectchScene").activeSelf());
    EXPECT_FALSE(d.object("RainBOwHandScene").activeSelf());
    // The stretch stage's hands take over the settings button.
    d.run(0.1);
    EXPECT_TRUE(k().SettingBtn->interactable);
}

}  // namespace
