// The shipped play scripts of the pink and the blue slime, run from the start of the decoration
// scene with that bowl picked: every tool, kneading, stretching and the way back; their traces
// keep the chains' timings to within a frame.
#include <gtest/gtest.h>

#include "decor_fixture.h"

namespace {

using decor_test::Colour;
using decor_test::DecorScene;
using decor_test::kFrame;
using decor_test::kSameFrame;

constexpr double kWithinAFrame = kFrame + kSameFrame;

void playThrough(Colour c, const std::string& file) {
    DecorScene d(c);
    app::PlayScriptPlayer player(d.session);
    player.run(app::loadPlayScript(std::string(SLIME_PLAYS_DIR) + "/" + file));
    EXPECT_EQ(d.engine().activeScene()->name(), "SelectionScene");

    // Seven contacts with the slime, nothing touching anything else, and each tool's chain arming
    // the next one (the cream's showing Next) after its running time.
    auto contacts = d.times("log Here Coliision");
    ASSERT_EQ(contacts.size(), 7u);
    EXPECT_EQ(d.times("log Here").size(), 7u);
    EXPECT_EQ(d.times("log Here coliiion done").size(), 7u);
    const double running[] = {18.5, 7.5, 3.5, 18.5, 6.5, 4.0, 3.5};
    for (std::size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        std::string next = i < 6 ? d.hintShown() : "active " + d.at(d.names.tools + "/Canvas/NextBtn") + " 1";
        EXPECT_NEAR(d.first(next, contacts[i]) - contacts[i], running[i], kWithinAFrame);
    }

    // Kneading ends with two completion sounds a tenth of a second apart, after the stretch button.
    double stretchBtn = d.first("active " + d.at(d.names.kneading + "/Canvas/pinkSlimeStretchBtn") + " 1");
    auto done = d.times(DecorScene::effect("taskComplete"));
    ASSERT_EQ(done.size(), 3u);  // the first closes the tool stage
    EXPECT_GT(done[1], stretchBtn);
    EXPECT_NEAR(done[2] - done[1], 0.1, kSameFrame);
    EXPECT_NEAR(done[1] - stretchBtn, kFrame + 0.5, kSameFrame);

    // Stretching changed the slime's picture, and the hint went 3 s after the stage opened.
    int shown = 0;
    for (const std::string& l : d.eventsOf("sprite"))
        shown += l.find(d.names.stretch + "/madePickSlime") != std::string::npos;
    EXPECT_GE(shown, 8);
    double opened = d.first("active " + d.at(d.names.stretch) + " 1");
    EXPECT_NEAR(d.first("active " + d.at(d.names.stretch + "/HAnd3") + " 0") - opened, 3 + kFrame, kSameFrame);

    double back = d.first("scene LoadingMenu");
    EXPECT_NEAR(d.first("scene SelectionScene") - back, 5 + kFrame, kWithinAFrame);
}

TEST(DecorPlayThrough, Pink) { playThrough(Colour::Pink, "stages/pink.play"); }
TEST(DecorPlayThrough, Blue) { playThrough(Colour::Blue, "stages/blue.play"); }

}  // namespace
