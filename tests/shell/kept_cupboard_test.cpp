// The slimes the child made in the main menu's cupboard after a relaunch: newest first, browsed
// by its arrows; and the record each one is kept as.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "game/shell/button_handler.h"
#include "game/shell/kept_slimes.h"
#include "platform/services/assets.h"
#include "shell/shell_test_game.h"

namespace {

namespace fs = std::filesystem;
using shell_test::Game;

KeptSlime slimeOf(platform::Engine& e, int style, const char* sprite) {
    KeptSlime s;
    s.style = style;
    s.bowl = style;
    platform::SpritePictureLayer l;
    l.sprite = e.assets().sprite(sprite);
    l.corners[0] = {0, 0.3f};
    l.corners[1] = {1, 0.3f};
    l.corners[2] = {1, 0.7f};
    l.corners[3] = {0, 0.7f};
    s.picture.layers.push_back(l);
    return s;
}

// Gives each test an empty directory for its settings. The directory outlives a Game, which is
// what lets a second one act as a relaunch.
class KeptCupboardTest : public ::testing::Test {
protected:
    KeptCupboardTest() {
        dir = fs::temp_directory_path() / ("slime-cupboard-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~KeptCupboardTest() override {
        // The error_code form reports a failed removal without throwing; an exception leaving a
        // destructor would end the whole test run.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Both launches must use these options, since the shared settings path is what carries the
    // slimes from one to the other.
    app::SessionOptions options() {
        app::SessionOptions o = testing_support::quietOptions();
        o.prefsPath = (dir / "settings.txt").string();
        return o;
    }
    fs::path dir;
};

// Names the sprite of the kept slime on show. Two shown at once come out joined, as in
// "blue_slime+pink_slime", so the comparison fails and tells which ones; none gives an empty
// string.
std::string shownSlime(Game& g) {
    std::string shown;
    for (int i = 0; i < 3; ++i)
        if (auto* o = g.object("Canvas/Cupboard/Kept" + std::to_string(i)); o && o->activeInHierarchy())
            shown += (shown.empty() ? "" : "+") + o->spritePicture()->layers.at(0).sprite->name;
    return shown;
}

TEST_F(KeptCupboardTest, AfterARelaunchTheCupboardShowsTheKeptSlimesNewestFirst) {
    {
        Game first(options());
        platform::Engine& e = first.engine();
        // Added from oldest to newest, so blue, the last one in, must be the first on show after
        // the relaunch.
        for (auto [style, sprite] : {std::pair{0, "rb_slime"}, {1, "pink_slime"}, {2, "blue_slime"}})
            ASSERT_TRUE(e.kept().add(encodeKeptSlime(slimeOf(e, style, sprite))));
    }
    Game g(options());
    g.launchToMenu();
    EXPECT_EQ(g.count("cupboard 3 kept"), 1);
    for (const char* stock : {"CupRainbow", "CupPink", "CupBlue"})
        EXPECT_FALSE(g.object(std::string("Canvas/Cupboard/") + stock)->activeSelf()) << stock;
    // The rows are one continuous walk: each starts where the row before it ended, so their order
    // matters.
    struct Step {
        const char* tap;  // nothing: as the menu opens
        const char* shown;
        bool previous, next;
        const char* log;
    } steps[] = {
        {nullptr, "blue_slime", false, true, nullptr},
        {"NextButton", "pink_slime", true, true, "log NextON"},
        {"NextButton", "rb_slime", true, false, "log NextOFF"},
        {"PreviousButton", "pink_slime", true, true, "log PreviousON"},
        {"PreviousButton", "blue_slime", false, true, "log PreviousOFF"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.tap ? s.tap : "start");
        // Marked before the tap, so the log count below covers this step alone.
        std::size_t before = g.mark();
        if (s.tap) g.play(std::string("tap ") + s.tap + "\n");
        EXPECT_EQ(shownSlime(g), s.shown);
        EXPECT_EQ(g.object("Canvas/Cupboard/PreviousButton")->activeSelf(), s.previous);
        EXPECT_EQ(g.object("Canvas/Cupboard/NextButton")->activeSelf(), s.next);
        if (s.log) {
            EXPECT_EQ(g.count(s.log, before), 1);
        }
    }
}

TEST(KeptSlimeRecord, ReadsBackWhatItWroteAndRefusesWhatItDidNot) {
    Game g;
    platform::Engine& e = g.engine();
    KeptSlime slime = slimeOf(e, 1, "pink_slime");
    // Borrows the single layer of another slime, giving a second layer with the same corners but a
    // different sprite.
    slime.picture.layers.push_back(slimeOf(e, 1, "pink_cream").picture.layers[0]);
    // Four different values would show up channels read back in the wrong order. They are exact in
    // binary, so the colour can be compared with plain equality, while the 0.7 corner needs the
    // float comparison.
    slime.picture.layers[1].color = {1, 0.5f, 0.25f, 0.75f};
    std::string text = encodeKeptSlime(slime);
    auto back = decodeKeptSlime(text, e.assets());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->style, 1);
    EXPECT_EQ(back->bowl, 1);
    ASSERT_EQ(back->picture.layers.size(), 2u);
    EXPECT_EQ(back->picture.layers[1].sprite->name, "pink_cream");
    EXPECT_EQ(back->picture.layers[1].color, (platform::Color{1, 0.5f, 0.25f, 0.75f}));
    EXPECT_FLOAT_EQ(back->picture.layers[0].corners[2].y, 0.7f);

    // Twelve numbers follow a sprite's name: four corners as x and y, here (0,0), (1,0), (1,1) and
    // (0,1), then four colour channels. The refused cases below change one of them, such as the 2
    // in the third channel.
    const std::string layer = " 0 0 1 0 1 1 0 1 1 1 1 1";
    struct Case {
        const char* name;
        std::string text;
        int layers;  // -1: refused
    } cases[] = {
        {"a sprite this build lacks is left out", "slime 0 0 2 rb_slime" + layer + " no_such_sprite" + layer, 1},
        {"fewer layers than it says", "slime 0 0 2 rb_slime" + layer, -1},
        {"more words than its layers", "slime 0 0 1 rb_slime" + layer + " 5", -1},
        {"a colour past 1", "slime 0 0 1 rb_slime 0 0 1 0 1 1 0 1 1 1 2 1", -1},
        {"a corner far outside the picture", "slime 0 0 1 rb_slime 0 0 1e9 0 1 1 0 1 1 1 1 1", -1},
        {"not a number", "slime 0 0 1 rb_slime 0 0 nan 0 1 1 0 1 1 1 1 1", -1},
        {"a style that is not whole", "slime 0.5 0 0", -1},
        {"another kind of record", "jar 0 0 0", -1},
    };
    // An unknown sprite costs just its own layer: the first record announces two and comes back
    // with one. Malformed words or numbers make the whole record be refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = decodeKeptSlime(c.text, e.assets());
        if (c.layers < 0) {
            EXPECT_FALSE(s);
        } else {
            ASSERT_TRUE(s);
            EXPECT_EQ(s->picture.layers.size(), static_cast<std::size_t>(c.layers));
        }
    }
}

}  // namespace
