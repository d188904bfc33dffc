// The shipped play scripts of the pink and the blue slime, run from the start of the decoration
// scene with that bowl picked: every tool, kneading, stretching and the way back.
#include <gtest/gtest.h>

#include <iostream>

#include "decor_fixture.h"

namespace {

using decor_test::Colour;
using decor_test::DecorScene;

void runPlay(DecorScene& d, const std::string& file) {
    app::PlayScriptPlayer player(d.session);
    player.run(app::loadPlayScript(std::string(SLIME_PLAYS_DIR) + "/" + file));
}

TEST(DecorPlayThrough, Pink) {
    DecorScene d(Colour::Pink);
    runPlay(d, "pink.play");
    if (std::getenv("DUMP_TRACE"))
        for (auto& l : d.engine().trace().lines()) std::cout << l << "\n";
    EXPECT_EQ(d.engine().activeScene()->name(), "SelectionScene");
}

TEST(DecorPlayThrough, Blue) {
    DecorScene d(Colour::Blue);
    runPlay(d, "blue.play");
    if (std::getenv("DUMP_TRACE"))
        for (auto& l : d.engine().trace().lines()) std::cout << l << "\n";
    EXPECT_EQ(d.engine().activeScene()->name(), "SelectionScene");
}

}  // namespace
