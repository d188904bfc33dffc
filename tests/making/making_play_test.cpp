// The shipped play script makes the base slime from the moment "FirstMakingScene" starts and
// reaches "RainBowScene"; its trace keeps the making sequence's timings.
#include <fstream>
#include <sstream>

#include "making_fixture.h"

using making_test::kFrame;
using making_test::kSameFrame;

namespace {

/// plays/stages/making.play: the making part of every whole-game play script.
std::string makingPart() {
    std::ifstream in(std::string(SLIME_PLAYS_DIR) + "/stages/making.play");
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

using MakingPlay = making_test::MakingScene;

TEST_F(MakingPlay, MakesTheBaseSlimeAndReachesTheDecorationSceneOnTime) {
    std::string script = makingPart();
    ASSERT_FALSE(script.empty()) << "plays/stages/making.play is missing";
    play(script);

    std::vector<double> contact = times("log Here coliiion done");
    std::vector<double> ready = times(hintShown());
    ASSERT_EQ(contact.size(), 4u);
    ASSERT_EQ(ready.size(), 4u) << "once after the fly-in, once after each of the first three pours";
    EXPECT_NEAR(ready[0], 0.5, kSameFrame) << "the glass's fly-in";
    EXPECT_NEAR(ready[1] - contact[0], 8.2, kSameFrame) << "water";
    EXPECT_NEAR(ready[2] - contact[1], 5.7, kSameFrame) << "glue";
    EXPECT_NEAR(ready[3] - contact[2], 5.7, kSameFrame) << "borax";
    EXPECT_NEAR(first(spoonHintShown()) - contact[3], 5.7, kSameFrame) << "vaseline";
    for (int i = 0; i < 3; ++i) EXPECT_LT(contact[i], ready[i + 1]) << "one tool at a time";

    double stir = first("log In The Spoon Condition of Distance");
    double next = first("active FirstMakingScene/Canvas/NextSceneBtn 1");
    // Four stage hand-overs, one frame each (see the stirring tests).
    EXPECT_NEAR(next - stir, 6.0 + 4 * kFrame, kSameFrame);

    double click = first("sound FirstMakingScene/SoundManager/effectSource click", next);
    double loading = first("scene LoadingMenu");
    double decoration = first("scene RainBowScene");
    ASSERT_GT(click, 0);
    EXPECT_NEAR(loading - click, 0.5, kSameFrame);
    // The loading screen's bar starts on its first frame and fills in 5 s.
    EXPECT_NEAR(decoration - loading, 5.0 + kFrame, kSameFrame);
    for (const std::string& e : eventsOf("error")) ADD_FAILURE() << e;
}

}  // namespace
