// The shipped play script of the rainbow slime, run from the start of the decoration scene with
// the rainbow bowl picked: twenty tools, folds, kneading, stretching and the way back.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

#include "rainbow_fixture.h"

namespace {

using rainbow_test::kButtonPaths;
using rainbow_test::kChainSeconds;
using rainbow_test::kFrame;
using rainbow_test::kSameFrame;
using rainbow_test::RainbowScene;

TEST(RainbowPlayThrough, GoesFromTheToolsToBowlSelectionOnTheDocumentedTimings) {
    RainbowScene d;
    app::PlayScriptPlayer player(d.session);
    player.run(app::loadPlayScript(std::string(SLIME_PLAYS_DIR) + "/stages/rainbow.play"));
    if (std::getenv("DUMP_TRACE"))
        for (auto& l : d.engine().trace().lines()) std::cout << l << "\n";

    EXPECT_EQ(d.engine().activeScene()->name(), "SelectionScene");
    for (int n = 1; n <= 20; ++n) EXPECT_EQ(d.count("log VAlue Counter : " + std::to_string(n)), 1) << n;
    // Twenty tools, the BB cream run twice.
    EXPECT_EQ(d.count(RainbowScene::effect("mascara")), 21);

    // Each chain ends its own length after a tap on its tool.
    std::vector<double> taps = d.times("log In Down Condition");
    for (int v = 0; v < 20; ++v) {
        SCOPED_TRACE(v);
        double end = v < 19 ? d.first("interactable " + RainbowScene::at(kButtonPaths[v + 1]) + " 1")
                            : d.first("active " + RainbowScene::at("ToolStage/ToolSpot/YellowNailPaint") + " 0");
        ASSERT_GE(end, 0);
        bool matched = false;
        for (double t : taps) matched = matched || std::abs(end - t - kChainSeconds[v]) <= kFrame + kSameFrame;
        EXPECT_TRUE(matched);
    }
    double pressed = d.first("log VAlue Counter : 20");
    EXPECT_NEAR(d.first("log Show Text HEer") - pressed, kFrame, kSameFrame);

    // Kneading: three folds, then the hand leaves and Next follows 0.9 s later.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(d.count("sprite " + RainbowScene::at("RainBOwHandScene/MIxture") + " rb_knead_" + std::to_string(i)),
                  1);
    double left = d.first("stop RainBowScene/SoundManager/loopSource", pressed);
    std::vector<double> done;
    for (double t : d.times(RainbowScene::effect("taskComplete")))
        if (t >= left - kSameFrame) done.push_back(t);
    ASSERT_GE(done.size(), 2u);
    EXPECT_NEAR(done[0], left, kSameFrame);
    EXPECT_NEAR(done[1] - left, 0.9, kFrame + kSameFrame);
    EXPECT_NEAR(d.first("log ShowBtn:"), done[1], kSameFrame);
    EXPECT_EQ(d.count("log in btn"), 1);
    // Stretching moved the slime through its pictures.
    EXPECT_GE(d.count("sprite " + RainbowScene::at("RainBOwStrectchScene/StretchSlime") + " rb_stretch_2"), 1);
}

}  // namespace
