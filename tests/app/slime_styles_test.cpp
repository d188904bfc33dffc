// The one list of slime styles, plays/styles.list: the command line takes exactly its names, each
// has the play script that autoplay runs, and it follows the bowls of bowl selection in order.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/play_script.h"
#include "app/slime_styles.h"

namespace {

namespace fs = std::filesystem;

// Holds the list of slime styles in agreement with what depends on it: the --autoplay option and
// its usage text, the play scripts, and the bowls in the selection scene. Expected messages are
// built from the list itself, so a new style needs no change to them. Options are parsed as from a
// real command line, with a program name put in front and pointers into a local copy of the
// strings. The last test writes small list files of its own to check the reading rules.
app::Options parse(std::vector<std::string> args) {
    args.insert(args.begin(), "slime");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return app::parseOptions(static_cast<int>(argv.size()), argv.data());
}

// The separator goes before each name except the first, so "a" and "b" with ", " give "a, b". The
// error message uses commas and the usage text uses bars.
std::string joined(const std::vector<std::string>& names, const std::string& sep) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : sep) + n;
    return out;
}

TEST(SlimeStyles, TheShippedListIsThePlayScriptsListAndStartsWithTheThreeFixedValues) {
    const auto& styles = app::slimeStyles();
    EXPECT_EQ(styles, app::readSlimeStyles(std::string(SLIME_PLAYS_DIR) + "/styles.list"));
    // The stage chooser opens the rainbow, pink and blue stages for the bowl values 0, 1 and 2.
    ASSERT_GE(styles.size(), 3u);
    // The size check above must stay an ASSERT, since begin() + 3 would run past the end of a
    // shorter list.
    EXPECT_EQ(std::vector<std::string>(styles.begin(), styles.begin() + 3),
              (std::vector<std::string>{"rainbow", "pink", "blue"}));
}

TEST(SlimeStyles, AutoplayTakesEveryListedStyleAndAllAndNothingElse) {
    const auto& styles = app::slimeStyles();
    for (const std::string& s : styles) EXPECT_EQ(parse({"--autoplay", s}).autoplay, s);
    EXPECT_EQ(parse({"--autoplay", "all"}).autoplay, "all");
    // "Pink" shows that case matters, and the empty string that a blank value is refused like an
    // unknown name.
    for (const char* bad : {"mint_not_listed", "Pink", ""}) {
        SCOPED_TRACE(bad);
        try {
            parse({"--autoplay", bad});
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "--autoplay takes " + joined(styles, ", ") + " or all");
        }
    }
    EXPECT_NE(std::string(app::usageText()).find("  --autoplay " + joined(styles, "|") + "|all "), std::string::npos);
}

TEST(SlimeStyles, EachHasItsPlayScriptAndItsBowlInOrder) {
    std::ifstream in(std::string(SLIME_SCENES_DIR) + "/SelectionScene.json");
    nlohmann::json scene = nlohmann::json::parse(in);
    nlohmann::json bowls;
    // If no object has this name, bowls stays null with size 0 and the size comparison below
    // fails, which also keeps styles[i] in range.
    for (const auto& o : scene["objects"])
        if (o.value("name", "") == "SelectionController") bowls = o["scripts"][0]["fields"]["AllBowlsObjs"];
    const auto& styles = app::slimeStyles();
    ASSERT_EQ(bowls.size(), styles.size());
    for (std::size_t i = 0; i < bowls.size(); ++i) {
        const std::string& style = styles[i];
        SCOPED_TRACE(style);
        // Only the first letter is raised: "pink" gives "Canvas/BowlPink".
        std::string bowl = "Canvas/Bowl" + std::string(1, static_cast<char>(std::toupper(style[0]))) + style.substr(1);
        EXPECT_EQ(bowls[i].get<std::string>(), bowl);
        std::string play = app::slimeStylePlay(SLIME_PLAYS_DIR, style);
        ASSERT_TRUE(fs::exists(play)) << play;
        EXPECT_FALSE(app::loadPlayScript(play).empty());
    }
}

TEST(SlimeStyles, AListFileIsReadByItsRulesAndABadOneIsNamedWithItsLine) {
    const fs::path file = fs::temp_directory_path() / ("slime-styles-" + std::to_string(::getpid()) + ".list");
    struct Case {
        const char* text;
        std::vector<std::string> styles;  // empty: refused with `error`
        const char* error;
    };
    // Each error begins where the file path ends, as the path is put before it when compared.
    // Blank and comment lines are skipped, and spaces and a carriage return around a name are
    // dropped. A list without names has no line to blame, so its message carries no number.
    const Case cases[] = {
        {"# comment\nrainbow\n\n  pink  \r\nblue\nmint_2\n", {"rainbow", "pink", "blue", "mint_2"}, ""},
        {"rainbow\npink\nrainbow\n", {}, ":3: 'rainbow' is listed twice"},
        {"rainbow\nmint green\n", {}, ":2: one style name a line, not 'mint green'"},
        {"rainbow\n2mint\n", {}, ":2: '2mint' is not a style name (letters, digits, _)"},
        {"rainbow\nmint.play\n", {}, ":2: 'mint.play' is not a style name (letters, digits, _)"},
        {"all\n", {}, ":1: 'all' is --autoplay's word for every style"},
        {"# nothing\n\n", {}, ": the style list names no style"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Binary mode keeps the "\r\n" of the first case exactly as written on every platform.
        std::ofstream(file, std::ios::binary) << c.text;
        try {
            EXPECT_EQ(app::readSlimeStyles(file.string()), c.styles);
            EXPECT_FALSE(c.styles.empty()) << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), file.string() + c.error);
        }
    }
    // Removing the file also sets up the last check, which reads the same path once nothing is
    // there.
    fs::remove(file);
    try {
        app::readSlimeStyles(file.string());
        ADD_FAILURE() << "a missing list was read";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), file.string() + ": the style list cannot be read");
    }
}

}  // namespace
