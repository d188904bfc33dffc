/*
 * Checks the tween system by starting chains on game objects, running the engine for a stretch of
 * simulated time and reading the property or the live tween count. Chains start either from the
 * engine's tween list or from a script, which ties them to that script's life. Time moves in whole
 * frames, so most checks made part way allow about a frame of error, while end values are checked
 * after running a little past the duration.
 */
#include "platform/core/tween.h"

#include "support/fixture.h"

using namespace platform;
using testing_support::EngineFixture;

namespace {

// Completion callbacks call mark, which stores a label with the scaled time of the frame the
// callback ran in.
struct Recorder : Script {
    std::vector<std::pair<std::string, double>> events;
    void mark(const std::string& what) { events.emplace_back(what, engine().time().scaledTime()); }
};

class TweenTest : public EngineFixture {};

TEST_F(TweenTest, EasesMatchTheirCurves) {
    struct Case {
        Ease ease;
        float t, want;
    };
    // OutQuad is 1 - (1 - t)², giving 0.75 at 0.5, and InQuad is t², giving 0.25.
    for (Case c : {Case{Ease::Linear, 0.25f, 0.25f}, Case{Ease::OutQuad, 0.5f, 0.75f}, Case{Ease::OutQuad, 1, 1},
                   Case{Ease::InQuad, 0.5f, 0.25f}, Case{Ease::OutQuad, 0, 0}})
        EXPECT_NEAR(evaluateEase(c.ease, c.t), c.want, 1e-6) << static_cast<int>(c.ease) << " at " << c.t;
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

TEST_F(TweenTest, ChainRowsAddUpWithoutDriftingAFramePerRow) {
    GameObject& o = make("Glass");
    auto* rec = o.addScript<Recorder>();
    step();
    double t0 = engine.time().scaledTime();
    // Durations that are not whole frames: 0.51 + 0.27 + 0.33 = 1.11 s.
    rec->chain()
        .localMove(&o, {1, 0, 0}, 0.51f, Ease::Linear, [rec] { rec->mark("a"); })
        .localMove(&o, {2, 0, 0}, 0.27f, Ease::Linear, [rec] { rec->mark("b"); })
        .localMove(&o, {3, 0, 0}, 0.33f, Ease::Linear, [rec] { rec->mark("c"); });
    run(1.2);
    ASSERT_EQ(rec->events.size(), 3u);
    // Each completes in the first frame at or past its exact end.
    EXPECT_NEAR(rec->events[0].second - t0, 0.51, 1.0 / 60 + 1e-9);
    EXPECT_GE(rec->events[0].second - t0, 0.51 - 1e-9);
    EXPECT_GE(rec->events[2].second - t0, 1.11 - 1e-9);
    // At 60 frames a second, 1.11 s is 66.6 frames, so the last row ends in frame 67, at about
    // 1.117 s. If each row waited for a new frame, they would take 31 + 17 + 20 = 68 frames, about
    // 1.133 s, and break this limit.
    EXPECT_LT(rec->events[2].second - t0, 1.11 + 1.0 / 60);
    EXPECT_FLOAT_EQ(o.localPosition().x, 3);
}

TEST_F(TweenTest, RotateTurnsTheShortestWay) {
    GameObject& o = make("Tool");
    o.setLocalEulerAngles({0, 0, 350});
    engine.tweens().chain().rotate(&o, {0, 0, 10}, 1.0f, Ease::Linear);
    run(0.5);
    // Adding 720 before fmod brings a slightly negative angle into 0 to 360. The next line takes
    // the distance to 0 from either side, so 359.5 counts as 0.5.
    float z = std::fmod(o.eulerAngles().z + 720, 360);
    float fromZero = std::min(z, 360 - z);
    EXPECT_LT(fromZero, 1.0f) << "half way from 350 to 10 is 0 (360), not 180; got " << z;
}

TEST_F(TweenTest, OverlappingTweensOnOnePropertyBothApplyInStartOrder) {
    GameObject& o = make("Tool");
    engine.tweens().chain().localMove(&o, {10, 0, 0}, 1.0f, Ease::Linear);
    engine.tweens().chain().localMove(&o, {-10, 0, 0}, 0.5f, Ease::Linear);
    run(0.25);
    EXPECT_EQ(engine.tweens().liveTweens(), 2u);
    run(0.5);
    // The shorter one ended; the older one keeps driving the property.
    EXPECT_EQ(engine.tweens().liveTweens(), 1u);
    // At 0.75 s the older tween is about three quarters of the way to 10. Had the newer one
    // replaced it, x would have stayed at -10.
    EXPECT_GT(o.localPosition().x, 0);
}

TEST_F(TweenTest, KeepsRunningOnInactiveTargetsAndDiesWithDestroyedOnes) {
    GameObject& hidden = make("Hidden");
    hidden.setActive(false);
    GameObject& doomed = make("Doomed");
    bool doomedDone = false;
    engine.tweens().chain().scale(&hidden, 2.0f, 0.5f);
    engine.tweens().chain().scale(&doomed, 2.0f, 0.5f, kDefaultEase, [&] { doomedDone = true; });
    step();
    // The object goes one frame into its 0.5 s tween, so the tween is dropped part way and its
    // completion callback must not run.
    doomed.destroy();
    run(1);
    EXPECT_FLOAT_EQ(hidden.localScale().x, 2);
    EXPECT_FALSE(doomedDone);
    EXPECT_EQ(engine.tweens().liveTweens(), 0u);
}

TEST_F(TweenTest, TimeScaleZeroFreezesTweens) {
    GameObject& o = make("Tool");
    engine.tweens().chain().localMove(&o, {1, 0, 0}, 1.0f, Ease::Linear);
    run(0.5);
    // The position is measured, not assumed to be 0.5, because the run may end a frame to either
    // side.
    float half = o.localPosition().x;
    engine.setTimeScale(0);
    run(3);
    EXPECT_FLOAT_EQ(o.localPosition().x, half);
    engine.setTimeScale(1);
    run(0.6);
    EXPECT_FLOAT_EQ(o.localPosition().x, 1);
}

TEST_F(TweenTest, FadeAndFillReachTheirTargetsFromAPartlyFilledStart) {
    GameObject& bar = make("Bar");
    bar.addImage().fillAmount = 0.4f;
    GameObject& layer = make("Layer");
    layer.addSpriteRenderer().color.a = 0;
    engine.tweens().chain().fill(&bar, 1, 5, Ease::Linear);
    engine.tweens().chain().fade(&layer, 1, 3);
    run(2.5);
    // Half way through the 5 s, a fill that starts at 0.4 stands at 0.4 + 0.6 / 2 = 0.7. Starting
    // from 0 would give 0.5.
    EXPECT_NEAR(bar.image()->fillAmount, 0.7f, 0.01f);
    run(2.55);
    EXPECT_FLOAT_EQ(bar.image()->fillAmount, 1);
    EXPECT_FLOAT_EQ(layer.spriteRenderer()->color.a, 1);
}

TEST_F(TweenTest, YoyoLoopsReturnToTheStart) {
    GameObject& o = make("Hand");
    // Two loops are one pass out and one back, 0.5 s each. One frame moves x by about 0.033, which
    // the 0.04 tolerance below covers.
    engine.tweens().chain().localMove(&o, {1, 0, 0}, 0.5f, Ease::Linear).loops(2, LoopType::Yoyo);
    run(0.5);
    EXPECT_NEAR(o.localPosition().x, 1, 0.04f);
    run(0.55);
    EXPECT_FLOAT_EQ(o.localPosition().x, 0);
}

TEST_F(TweenTest, ChainOfAScriptStopsWhenTheScriptGoes) {
    GameObject& o = make("Owner");
    GameObject& target = make("Target");
    auto* rec = o.addScript<Recorder>();
    rec->chain()
        .localMove(&target, {1, 0, 0}, 0.2f, Ease::Linear, [rec] { rec->mark("a"); })
        .localMove(&target, {2, 0, 0}, 0.2f);
    step();
    o.destroy();
    run(1);
    // The target outlives the chain's owner. The limit lets the first row finish at 1 but catches
    // the second, which would carry x on to 2.
    EXPECT_LT(target.localPosition().x, 1.01f);
}

}  // namespace
