// The rainbow tool stage: the twenty buttons in their fixed order, the tap router, the completion
// check and the hand-off to kneading.
#include <gtest/gtest.h>

#include <set>

#include "rainbow_fixture.h"

namespace {

using rainbow_test::kChainSeconds;
using rainbow_test::kFrame;
using rainbow_test::kSameFrame;
using rainbow_test::kToolNames;
using rainbow_test::RainbowScene;

// Trace events name an object from the scene name down, so this path starts with it. The findPath
// lookups below start one level lower and leave the scene name out.
const std::string kSettings = "RainBowScene/SettingPopup/SettingButton";

// One step is enough for the stage to set itself up, so these values are the state before any
// input: the twenty buttons are visible, but just button 0 can be clicked.
TEST(RainbowButtons, TheStageOpensWithOnlyTheFirstButtonAndItsHint) {
    RainbowScene d;
    d.step();
    RainbowWorkingScript& w = d.tools();
    ASSERT_EQ(w.AllButtonForScene.size(), 20u);
    for (int v = 0; v < 20; ++v) {
        EXPECT_TRUE(d.button(v).activeInHierarchy()) << v;
        EXPECT_EQ(d.button(v).button()->interactable, v == 0) << v;
        // Even the enabled first button carries no attention flag. That flag is set later, by
        // those chains whose table row says so.
        EXPECT_FALSE(d.button(v).button()->attention) << v;
    }
    EXPECT_TRUE(w.handbtn1->activeInHierarchy());
    for (auto* h : {&w.handbtn2, &w.handbtn3, &w.handbtn4, &w.handbtn5}) EXPECT_FALSE((*h)->activeInHierarchy());
    EXPECT_FALSE(w.NextBtn->activeInHierarchy());
    EXPECT_FALSE(w.HandForAim->activeInHierarchy());
    for (auto* e :
         {&w.EllipseTYpe1, &w.EllipseTYpe2, &w.EllipseTYpe3, &w.EllipseTYpe4, &w.EllipseTYpe5, &w.EllipseTYpe6}) {
        EXPECT_FALSE((*e)->activeSelf());
        // The ellipses start both inactive and fully transparent, so activating one is not enough
        // to show it. By the end of the stage their alpha has to be 1.
        EXPECT_EQ((*e)->spriteRenderer()->color.a, 0);
    }
    EXPECT_FALSE(w._stop);
    EXPECT_EQ(w.ValueCounter, 0);
}

TEST(RainbowButtons, TheStagesStartMakesTheSettingsButtonInteractable) {
    app::Session s(rainbow_test::quietOptions());
    GameManager::Instance()->SelectedLevel = 3;  // no stage opens by itself
    s.start("RainBowScene");
    s.run(0.1);
    platform::GameObject* settings = s.engine().activeScene()->findPath("SettingPopup/SettingButton");
    // Switching the button off beforehand makes the last check meaningful: if it is interactable
    // afterwards, the stage's start did it and it was not simply left on.
    settings->button()->setInteractable(false);
    s.engine().activeScene()->findPath("RainBowToolScene")->setActive(true);
    // Activating the stage object does not run its start at once. The button is still off here and
    // changes in the following step.
    EXPECT_FALSE(settings->button()->interactable);
    s.step();
    EXPECT_TRUE(settings->button()->interactable);
}

TEST(RainbowButtons, PressingTheButtonsOutOfOrderDoesNothing) {
    RainbowScene d;
    d.run(0.2);
    // Before anything, and while each tool waits for its tap, only the one enabled button clicks.
    d.play("tap op:RainBowButtonMethod(1)\ntap op:RainBowButtonMethod(5)\ntap op:RainBowButtonMethod(19)\n");
    EXPECT_TRUE(d.eventsOf("log VAlue").empty());
    EXPECT_EQ(d.count(RainbowScene::effect("click")), 0);
    EXPECT_EQ(d.tools().ValueCounter, 0);
    // This counts one click and leaves tool 0 waiting for its tap, so the next two taps fall on
    // buttons that are still disabled.
    d.press(0);
    d.play("tap op:RainBowButtonMethod(1)\ntap op:RainBowButtonMethod(2)\n");
    EXPECT_EQ(d.tools().ValueCounter, 1);
    d.tapTool(0);
    // One second outlasts the 0.8 s chain of tool 0. Button 1 is now enabled, while 2 and 9 must
    // still ignore taps and leave the counter at 1.
    d.run(1);
    d.play("tap op:RainBowButtonMethod(2)\ntap op:RainBowButtonMethod(9)\n");
    EXPECT_EQ(d.tools().ValueCounter, 1);
    d.press(1);
    EXPECT_EQ(d.tools().ValueCounter, 2);
    EXPECT_EQ(d.count(RainbowScene::effect("click")), 3);  // two presses and one tap
}

// Each tool: what its tap logs, when its chain ends, what the end unlocks.
struct ToolRow {
    int value;
    const char* logged;  // on tap, "" for none
    // The expected attention flag of button value + 1 once this chain has ended. For row 19 it is
    // not read, because there is no next button in the stage.
    bool nextWithAnimation;
    // Path under ToolStage/Canvas. The hint has to be activated again at the end of each chain,
    // even where neighbouring rows name the same one.
    const char* hintShown;
};
// Rows are in button value order, because a button becomes usable only when the chain before it
// ends. The loop below therefore has to walk them from 0 to 19 in a single scene.
const ToolRow kTools[20] = {
    {0, "ComingBtnToolWorking", false, "LeftPanel/handbtn2"},
    {1, "BaseBrown", true, "LeftPanel/handbtn3"},
    {2, "MascaraOBj", true, "LeftPanel/handbtn3"},
    {3, "BBCreamOBj", true, "LeftPanel/handbtn3"},
    {4, "", true, "LeftPanel/handbtn3"},
    {5, "CreamOBj", true, "LeftPanel/handbtn3"},
    {6, "GreeenMascaraObj", true, "LeftPanel/handbtn3"},
    {7, "", true, "LeftPanel/handbtn3"},
    {8, "", true, "RightPanel/handbtn4"},
    {9, "", false, "RightPanel/handbtn4"},
    {10, "", false, "RightPanel/handbtn4"},
    {11, "", false, "RightPanel/handbtn4"},
    {12, "", false, "RightPanel/handbtn4"},
    {13, "", false, "RightPanel/handbtn4"},
    {14, "", true, "RightPanel/handbtn5"},
    {15, "BlueNailPaintOBj", true, "RightPanel/handbtn5"},
    {16, "RedNailPaintOBj", true, "RightPanel/handbtn5"},
    {17, "PinkNailPaintObj", true, "RightPanel/handbtn5"},
    {18, "PurpleNailPaintobj", true, "RightPanel/handbtn5"},
    {19, "YellowNailPaintObj", false, "RightPanel/handbtn5"},
};

TEST(RainbowButtons, EveryToolRunsInTurnAndUnlocksTheNextButtonAsItsRowSays) {
    RainbowScene d;
    d.run(0.2);
    for (const ToolRow& row : kTools) {
        SCOPED_TRACE(row.value);
        int v = row.value;
        d.play("tap op:RainBowButtonMethod(" + std::to_string(v) + ")\n");
        // The counter is one ahead of the button value: pressing button 0 logs 1 and pressing
        // button 19 logs 20. The lookup matches the whole text, so searching for 1 does not find
        // 10.
        double pressed = d.first("log VAlue Counter : " + std::to_string(v + 1));
        ASSERT_GE(pressed, 0);
        EXPECT_FALSE(d.button(v).activeSelf());
        EXPECT_TRUE(d.tools().HandForAim->activeSelf());
        // A press locks the whole list, including the buttons used earlier. Nothing can be pressed
        // again until the chain started by the tap has finished.
        for (int b = 0; b < 20; ++b) EXPECT_FALSE(d.button(b).button()->interactable) << b;
        d.run(0.6);
        d.tapTool(v);
        // The same text is logged by the taps on earlier tools too, so the latest time is the one
        // that belongs to this tool.
        double tapped = d.times("log In Down Condition").back();
        std::vector<std::string> logs = d.logsAt(tapped);
        ASSERT_GE(logs.size(), 1u);
        EXPECT_EQ(logs[0], "In Down Condition");
        // An empty string in the row means that the tap logs nothing beyond the common first line.
        if (*row.logged) {
            ASSERT_EQ(logs.size(), 2u);
            EXPECT_EQ(logs[1], row.logged);
        } else {
            EXPECT_EQ(logs.size(), 1u);
        }
        EXPECT_FALSE(d.tools().HandForAim->activeSelf());
        d.run(kChainSeconds[v] + 0.1);
        // The mascara sound marks the end of the chain for each tool, not just the two mascaras.
        // Searching from the tap time skips the ends of earlier chains.
        double ended = d.first(RainbowScene::effect("mascara"), tapped);
        // The end may fall up to one frame late because the chain is advanced per frame. For tool
        // 3 the sound has to come 3.5 s after the tap, within that tolerance.
        EXPECT_NEAR(ended - tapped, kChainSeconds[v], kFrame + kSameFrame);
        EXPECT_NEAR(d.first("active " + RainbowScene::at("ToolStage/Canvas/") + row.hintShown + " 1", tapped), ended,
                    kSameFrame);
        if (v < 19) {
            EXPECT_TRUE(d.button(v + 1).button()->interactable);
            EXPECT_EQ(d.button(v + 1).button()->attention, row.nextWithAnimation);
            EXPECT_NEAR(d.first("interactable " + d.button(v + 1).path() + " 1", tapped), ended, kSameFrame);
        }
    }
    // Presses are counted and logged 1 to 20 in order.
    std::vector<std::string> counts = d.eventsOf("log VAlue");
    ASSERT_EQ(counts.size(), 20u);
    for (int n = 0; n < 20; ++n) EXPECT_EQ(counts[n], "log VAlue Counter : " + std::to_string(n + 1));
    // After the final press this holds 19, the value of the last button, while the counter has
    // reached 20.
    EXPECT_EQ(d.tools().SaveBtnValue, 19);
}

TEST(RainbowButtons, NextShowsInTheFrameAfterTheTwentiethPressBeforeTheLastChain) {
    RainbowScene d;
    d.run(0.2);
    // The upper bound is excluded, so tools 0 to 18 are finished here and button 19 is enabled but
    // not pressed.
    d.useTools(0, 19);
    EXPECT_EQ(d.count("log Show Text HEer"), 0);
    d.play("tap op:RainBowButtonMethod(19)\n");
    d.step();
    double pressed = d.first("log VAlue Counter : 20");
    double shown = d.first("active " + RainbowScene::at("ToolStage/Canvas/NextBtn") + " 1");
    // The completion check sees the new count one frame after the press. It does not wait for the
    // last tool to be tapped.
    EXPECT_NEAR(shown - pressed, kFrame, kSameFrame);
    EXPECT_NEAR(d.first("log Show Text HEer"), shown, kSameFrame);
    EXPECT_NEAR(d.first(RainbowScene::effect("taskComplete")), shown, kSameFrame);
    EXPECT_TRUE(d.tools()._stop);
    d.run(1);
    // The counter stays at 20 during this second, yet the text and the sound must not repeat in
    // later frames. The completion fires once, with _stop set.
    EXPECT_EQ(d.count("log Show Text HEer"), 1);
    EXPECT_EQ(d.count(RainbowScene::effect("taskComplete")), 1);

    // Next at once: the yellow nail paint's chain never runs.
    double before = d.now();
    d.play("tap op:OPenHandSceneOFRainBow\n");
    EXPECT_FALSE(d.tools().SettingBtn->interactable);
    EXPECT_NEAR(d.first("interactable " + kSettings + " 0", before), d.first(RainbowScene::effect("click"), before),
                kSameFrame);
    EXPECT_TRUE(d.object("RainBOwHandScene").activeSelf());
    EXPECT_FALSE(d.object("ToolStage").activeSelf());
    // Three seconds is longer than the 2.0 s yellow chain, so a chain that had been started would
    // have ended by now. The 19 sounds belong to tools 0 to 18.
    d.run(3);
    EXPECT_EQ(d.count("log YellowNailPaintObj"), 0);
    EXPECT_EQ(d.count(RainbowScene::effect("mascara")), 19);
    EXPECT_EQ(d.tools().YellowNailLIquid->localScale().x, 0);
    // This reads the object's own flag, which stays true although its parent stage is now
    // inactive. The chain that would have switched the tool off did not run.
    EXPECT_TRUE(d.tools().YellowNailPaint->activeSelf());
}

TEST(RainbowButtons, EveryCallOfTheTapRouterClicksAndATapOnNothingHidesThePointingHand) {
    RainbowScene d;
    d.run(0.2);
    d.press(0);
    ASSERT_TRUE(d.tools().HandForAim->activeSelf());
    // A tap beside the tool.
    d.play("tap 3,3.5\n");
    // The first click is the press of button 0 and the second is this tap. A tap that hits no tool
    // still passes the pointer-down branch and hides the hand, but starts no chain.
    EXPECT_EQ(d.count(RainbowScene::effect("click")), 2);
    EXPECT_EQ(d.count("log In Down Condition"), 1);
    EXPECT_FALSE(d.tools().HandForAim->activeSelf());
    EXPECT_EQ(d.count("log ComingBtnToolWorking"), 0);
    // A call in a frame in which no pointer went down: only the click.
    d.step();
    // Called directly, without pointer input in this frame, to separate the click sound from the
    // pointer-down branch.
    d.tools().MakeUpToolS();
    EXPECT_EQ(d.count(RainbowScene::effect("click")), 3);
    EXPECT_EQ(d.count("log In Down Condition"), 1);
    // A press held on the tool is not a new press either.
    d.play("press Glitter\nwait 0.2\n");
    d.tools().MakeUpToolS();
    d.play("release\n");
    // The three earlier clicks, one for the press on Glitter and one for the direct call while it
    // is held. Releasing adds none.
    EXPECT_EQ(d.count(RainbowScene::effect("click")), 5);
    EXPECT_EQ(d.count("log In Down Condition"), 2);
    EXPECT_EQ(d.count("log ComingBtnToolWorking"), 1);
}

// Pieces that stay, and where each tool's chain leaves them.
struct SecondTap {
    int value;
    double delay;  // from the first tap
    // A pointer to member rather than an object, because the same piece is read from two separate
    // scenes: one with a single tap and one with two.
    RainbowWorkingScript::Object RainbowWorkingScript::*piece;
};

// Brings the scene to the given tool, taps it once or twice and returns where the piece ends up. A
// secondTapAfter of 0 means a single tap.
platform::Vec3 pieceAfter(int value, double secondTapAfter, RainbowWorkingScript::Object RainbowWorkingScript::*piece,
                          RainbowScene& d) {
    d.run(0.2);
    d.useTools(0, value);
    d.press(value);
    d.tapTool(value);
    if (secondTapAfter > 0) {
        d.run(secondTapAfter - kFrame);
        d.tapTool(value);
    }
    // Counted from the last tap. Both runs take the same time, so once the later one is over the
    // earlier one is over as well.
    d.run(kChainSeconds[value] + 0.2);
    return (d.tools().*piece)->position();
}

TEST(RainbowButtons, ASecondTapDuringAChainRunsItTwiceAndBothRunsEndTheSameWay) {
    using S = RainbowWorkingScript;
    // Each delay is shorter than its tool's chain, such as 0.3 s and 0.6 s into the 0.8 s of tool
    // 0, so the second tap lands while the first run is still going.
    for (SecondTap c :
         {SecondTap{0, 0.3, &S::PinkGlitter}, SecondTap{0, 0.6, &S::PinkGlitter}, SecondTap{1, 0.2, &S::BrownBase},
          SecondTap{3, 1.2, &S::BBCreamLiquid}, SecondTap{3, 2.5, &S::BBCreamLiquid},
          SecondTap{4, 0.8, &S::FoundationLiquid}, SecondTap{5, 2.0, &S::CreamLiquid},
          SecondTap{9, 0.2, &S::EllipseTYpe1}, SecondTap{15, 1.0, &S::BlueNailLIquid}}) {
        SCOPED_TRACE("tool " + std::to_string(c.value) + " again after " + std::to_string(c.delay));
        RainbowScene once;
        platform::Vec3 expected = pieceAfter(c.value, 0, c.piece, once);
        RainbowScene d;
        platform::Vec3 got = pieceAfter(c.value, c.delay, c.piece, d);

        std::vector<double> taps = d.times("log In Down Condition");
        ASSERT_GE(taps.size(), 2u);
        // The last two taps are the ones on the tool under test. Any before them come from
        // bringing the scene to that tool.
        double t1 = taps[taps.size() - 2], t2 = taps.back();
        std::vector<double> ends;
        for (double t : d.times(RainbowScene::effect("mascara")))
            if (t > t1) ends.push_back(t);
        ASSERT_EQ(ends.size(), 2u);
        // The second tap neither cancels nor restarts the first run. For tool 0 tapped again after
        // 0.3 s, the ends come about 0.8 s and 1.1 s after the first tap.
        EXPECT_NEAR(ends[0] - t1, kChainSeconds[c.value], kFrame + kSameFrame);
        EXPECT_NEAR(ends[1] - t2, kChainSeconds[c.value], kFrame + kSameFrame);
        EXPECT_TRUE(d.button(c.value + 1).button()->interactable);
        // The piece ends where one run puts it: re-attaching it changed none of its local values.
        EXPECT_NEAR(got.x, expected.x, 1e-3);
        EXPECT_NEAR(got.y, expected.y, 1e-3);
        EXPECT_TRUE((d.tools().*c.piece)->activeInHierarchy());
    }
}

TEST(RainbowButtons, ThePiecesStayOnTheSlimeWhenTheirToolsAreGone) {
    RainbowScene d;
    d.run(0.2);
    d.useTools(0, 20);
    RainbowWorkingScript& w = d.tools();
    // The sprite's bounds in world space, to match the world positions of the pieces, which hang
    // under different parents.
    platform::Rect slime = d.object("ToolStage/Slime").spriteRenderer()->worldBounds();
    auto onSlime = [&](const RainbowWorkingScript::Object& o) {
        SCOPED_TRACE(o->name());
        EXPECT_TRUE(o->activeInHierarchy());
        EXPECT_TRUE(slime.contains(o->position().xy()));
    };
    for (auto* p : {&w.PinkGlitter, &w.BrownBase, &w.MascaraAtTry, &w.BBCreamLiquid, &w.FoundationLiquid,
                    &w.CreamLiquid, &w.GreenMascaraAtTry, &w.RedLipStickUpper, &w.PurpleLipStickUpper}) {
        onSlime(*p);
        // These pieces have to be moved out from under their tools. A child of a deactivated tool
        // would be inactive in the hierarchy and vanish with it.
        EXPECT_EQ((*p)->parent(), w.AllObjParent.get()) << (*p)->name();
    }
    for (auto* p : {&w.BlueNailLIquid, &w.RedNailLIquid, &w.PinkNailLIquid, &w.PurpleNailLIquid, &w.YellowNailLIquid}) {
        onSlime(*p);
        // The nail paint liquids are shown by scaling, so a finished chain leaves x at 1. The
        // yellow one is at 0 when its chain has not run.
        EXPECT_FLOAT_EQ((*p)->localScale().x, 1);
    }
    const RainbowWorkingScript::Object* ellipses[] = {&w.EllipseTYpe1, &w.EllipseTYpe2, &w.EllipseTYpe3,
                                                      &w.EllipseTYpe4, &w.EllipseTYpe5, &w.EllipseTYpe6};
    const platform::Sprite* second[] = {w.EllipseTYpe1Change, w.EllipseTYpe2Change, w.EllipseTYpe3Change,
                                        w.EllipseTYpe4Change, w.EllipseTYpe5Change, w.EllipseTYpe6Change};
    for (int i = 0; i < 6; ++i) {
        onSlime(*ellipses[i]);
        // The ellipse ends with its second sprite, not the one it came in with, and is fully
        // opaque.
        EXPECT_EQ((*ellipses[i])->spriteRenderer()->sprite, second[i]);
        EXPECT_FLOAT_EQ((*ellipses[i])->spriteRenderer()->color.a, 1);
    }
    EXPECT_EQ(w.PinkGlitter->spriteRenderer()->sprite, w.EyePinkShadowPowder);
    EXPECT_EQ(w.BrownBase->spriteRenderer()->sprite, w.BasePowder);
    // The tools are gone; the lipstick cases wait off screen instead.
    for (auto* t :
         {&w.EyePinkShadowBack, &w.BaseFront, &w.Mascara, &w.BBCream, &w.FoundationBase, &w.Cream, &w.GreenMascara,
          &w.BlueNailPaint, &w.RedNailPaint, &w.PinkNailPaint, &w.PurpleNailPaint, &w.YellowNailPaint})
        EXPECT_FALSE((*t)->activeSelf()) << (*t)->name();
    for (auto* t : {&w.RedLipStickLower, &w.PurpleLipStickLower}) {
        EXPECT_TRUE((*t)->activeSelf());
        EXPECT_FLOAT_EQ((*t)->localPosition().x, 17);
    }
}

// Entry 20 of the list: the stage holds only the twenty tool buttons; a list with one more button
// has it made interactable by the yellow chain, unless Next came first.
TEST(RainbowButtons, TheLastChainEnablesEntryTwentyOnlyWhenTheListHasOne) {
    struct Case {
        bool extraButton;
        bool nextFirst;
    };
    // Next first is tried just with the longer list, since it is the extra button that shows
    // whether the yellow chain ran.
    for (Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(std::string(c.extraButton ? "21 entries" : "20 entries") + (c.nextFirst ? ", Next first" : ""));
        RainbowScene d;
        d.run(0.2);
        platform::GameObject* extra = nullptr;
        if (c.extraButton) {
            auto o = d.object("ToolStage/Canvas").addChild("ExtraButton");
            o->addUiRect();
            o->addButton().interactable = false;
            // Appended before any tool is used, so it takes index 20, right after the twenty stage
            // buttons. It starts disabled, so a later true has to come from the chain.
            d.tools().AllButtonForScene.push_back(o->ref());
            extra = o.get();
        }
        d.useTools(0, 19);
        d.press(19);
        if (c.nextFirst) d.play("tap op:OPenHandSceneOFRainBow\n");
        else d.tapTool(19);
        // Long enough for the 2.0 s yellow chain to end. After Next the same wait has to leave the
        // extra button disabled.
        d.run(2.2);
        if (extra) {
            EXPECT_EQ(extra->button()->interactable, !c.nextFirst);
            EXPECT_FALSE(extra->button()->attention);
        }
        if (!c.nextFirst) {
            // With just twenty entries the chain must still run to its end: the twentieth sound
            // plays, the tool is hidden and the hint is shown although there is no button to
            // enable.
            EXPECT_EQ(d.count(RainbowScene::effect("mascara")), 20);
            EXPECT_FALSE(d.tools().YellowNailPaint->activeSelf());
            EXPECT_TRUE(d.tools().handbtn5->activeSelf());
        }
    }
}

}  // namespace
