// docs/adding-a-style.md, followed step by step for a throwaway style after the listed ones
// ("mint", or "mint2" and on when the list has it), in a
// temporary copy of the installed game (bin/slime beside share/slime/, as app/data_dirs.h reads
// it): a palette, its sprites made by the build's own tools from the shared templates, its stage
// placed in the decoration scene, its bowl in bowl selection, its name in plays/styles.list and
// its play scripts. No code is built for it: the game's own binary plays it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/play_script.h"
#include "app/session.h"
#include "app/slime_styles.h"
#include "game/state/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/parts.h"
#include "platform/core/scene.h"
#include "support/trace_reader.h"

namespace {

namespace fs = std::filesystem;
using testing_support::kFrame;
using testing_support::kSameFrame;

const fs::path kRoot = fs::path(SLIME_TEST_DIR) / "..";
const fs::path kTools = fs::path(SLIME_BINARY).parent_path();

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

int run(const std::string& cmd) {
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

/// Every colour of a palette with its red and blue swapped: a new style nobody drew by hand.
std::string swappedPalette(const std::string& palette) {
    std::regex colour("#([0-9a-fA-F]{2})([0-9a-fA-F]{2})([0-9a-fA-F]{2})");
    std::ostringstream out;
    std::istringstream in(palette);
    for (std::string line; std::getline(in, line);) {
        std::size_t first = line.find_first_not_of(" \t");
        bool comment = first == std::string::npos || line[first] == '#';
        out << (comment ? line : std::regex_replace(line, colour, "#$3$2$1")) << "\n";
    }
    return out.str();
}

/// `text` with `from` replaced by `to`, which must be there.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    std::size_t at = text.find(from);
    if (at == std::string::npos) throw std::runtime_error("'" + from + "' is not in the file");
    return text.replace(at, from.size(), to);
}

nlohmann::json* objectNamed(nlohmann::json& objects, const std::string& name) {
    for (auto& o : objects)
        if (o.value("name", "") == name) return &o;
    return nullptr;
}

/// The planted copy, made once for the tests below: dir/bin/slime and dir/share/slime/.
class NewStyle : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = fs::temp_directory_path() / ("slime-new-style-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        data = dir / "share" / "slime";
        try {
            plant();
        } catch (const std::exception& e) {
            planted = std::string("planting a style failed: ") + e.what();
        }
    }
    static void TearDownTestSuite() { fs::remove_all(dir); }
    void SetUp() override { ASSERT_EQ(planted, "") << planted; }

    static void need(bool ok, const std::string& what) {
        if (!ok) throw std::runtime_error(what);
    }

    static void plant() {
        const std::vector<std::string> listed = app::readSlimeStyles(std::string(SLIME_PLAYS_DIR) + "/styles.list");
        style = "mint";
        for (int n = 2; std::find(listed.begin(), listed.end(), style) != listed.end(); ++n)
            style = "mint" + std::to_string(n);
        Style = "M" + style.substr(1);
        value = static_cast<int>(listed.size());
        fs::create_directories(dir / "bin");
        fs::create_directories(data);
        fs::copy_file(SLIME_BINARY, dir / "bin" / "slime");
        fs::permissions(dir / "bin" / "slime", fs::perms::owner_all, fs::perm_options::add);
        fs::copy(SLIME_SCENES_DIR, data / "scenes", fs::copy_options::recursive);
        fs::copy(SLIME_PLAYS_DIR, data / "plays", fs::copy_options::recursive);
        palette();
        stage();
        bowl();
        list();
    }

    // 1. The palette, and the sprites the build makes from it with the shared templates.
    static void palette() {
        fs::create_directories(dir / "styles");
        const fs::path palette = dir / "styles" / (style + ".palette");
        writeAll(palette, swappedPalette(readAll(kRoot / "assets/styles/pink.palette")));
        need(run(quoted(kTools / "style_sprites") + " " + quoted(palette) + " " +
                 quoted(kRoot / "assets/styles/sprites") + " " + quoted(dir / "svg")) == 0,
             "style_sprites refused the palette");
        fs::create_directories(data / "assets");
        fs::copy(fs::path(SLIME_ASSETS_DIR) / "sprites", data / "assets" / "sprites");
        fs::create_directory_symlink(fs::absolute(fs::path(SLIME_ASSETS_DIR) / "sounds"), data / "assets" / "sounds");
        if (fs::exists(fs::path(SLIME_ASSETS_DIR) / "icon.png"))
            fs::copy_file(fs::path(SLIME_ASSETS_DIR) / "icon.png", data / "assets" / "icon.png");
        // Side by side, as the build's rules run them.
        writeAll(dir / "rasterise.sh", "set -e\nfor f in " + quoted(dir / "svg") + "/*.svg; do\n  rsvg-convert -o " +
                                           quoted(data / "assets" / "sprites") +
                                           "/\"$(basename \"$f\" .svg).png\" \"$f\" &\ndone\nwait\n");
        need(run("sh " + quoted(dir / "rasterise.sh")) == 0, "rsvg-convert failed");
        need(run(quoted(kTools / "sprite_manifest") + " " + quoted(data / "assets" / "sprites") + " " +
                 quoted(data / "assets" / "sprites" / "manifest.txt")) == 0,
             "sprite_manifest failed");
    }

    // 2. The stage: the shared prefab placed once more, in its own slot, opened for its value.
    static void stage() {
        const fs::path file = data / "scenes" / "RainBowScene.json";
        nlohmann::json scene = nlohmann::json::parse(readAll(file));
        nlohmann::json& objects = scene["objects"];
        nlohmann::json* chooser = objectNamed(objects, "StageChooser");
        need(chooser, "no StageChooser");
        nlohmann::json& more = (*chooser)["scripts"][0]["fields"]["MoreToolScenes"];
        if (more.is_null()) more = nlohmann::json::array();
        need(static_cast<int>(more.size()) == value - 3, "MoreToolScenes does not follow the style list");
        more.push_back(Style + "ToolScene");
        std::size_t last = 0;
        for (std::size_t i = 0; i < objects.size(); ++i)
            if (objects[i].value("prefab", "") == "StyleToolScene") last = i;
        need(last > 0, "no StyleToolScene placed");
        nlohmann::json placement = nlohmann::json::parse(R"({"prefab": "StyleToolScene", "active": false, "with": {
            "stage": "", "stretchOp": "NexttoStrecth", "nailDrops": "#8b3dff", "glossDrops": "#c286ff"}})");
        placement["with"]["Style"] = Style;
        placement["with"]["style"] = style;
        objects.insert(objects.begin() + static_cast<std::ptrdiff_t>(last) + 1, placement);
        writeAll(file, scene.dump(2));
    }

    // 3. The bowl: after the last one, its pick button passing its value, last in AllBowlsObjs.
    static void bowl() {
        const fs::path file = data / "scenes" / "SelectionScene.json";
        nlohmann::json scene = nlohmann::json::parse(readAll(file));
        nlohmann::json* canvas = objectNamed(scene["objects"], "Canvas");
        need(canvas, "no Canvas");
        nlohmann::json& children = (*canvas)["children"];
        nlohmann::json* controller = objectNamed(scene["objects"], "SelectionController");
        need(controller, "no SelectionController");
        nlohmann::json& bowls = (*controller)["scripts"][0]["fields"]["AllBowlsObjs"];
        need(static_cast<int>(bowls.size()) == value, "AllBowlsObjs does not follow the style list");
        const std::string lastName = bowls.back().get<std::string>().substr(std::string("Canvas/").size());
        nlohmann::json* lastBowl = objectNamed(children, lastName);
        need(lastBowl, "no " + lastName);
        nlohmann::json bowl = *lastBowl;
        bowl["name"] = "Bowl" + Style;
        bowl["image"]["sprite"] = style + "_bowl";
        bowl["children"][0]["image"] = style + "_pick";
        bowl["children"][0]["button"]["onClick"][0]["arg"] = value;
        children.insert(children.begin() + (lastBowl - &children[0]) + 1, bowl);
        bowls.push_back("Canvas/Bowl" + Style);
        writeAll(file, scene.dump(2));
    }

    // 4. The style list and the play scripts.
    static void list() {
        const fs::path plays = data / "plays";
        writeAll(plays / "styles.list", readAll(plays / "styles.list") + style + "\n");
        std::string pick = "# Bowl selection: the planted bowl, then the making scene.\n";
        for (int i = 0; i < value; ++i) pick += "tap RightButton\nwait 0.3\n";
        writeAll(plays / "stages" / ("pick_" + style + ".play"),
                 pick + "tap PickButton\nuntil \"scene FirstMakingScene\" within 7\ninclude after_loading.play\n");
        writeAll(plays / "stages" / (style + ".play"),
                 std::regex_replace(readAll(plays / "stages" / "pink.play"), std::regex("PinkSlimetool/"),
                                    Style + "Slimetool/"));
        writeAll(plays / (style + ".play"), replaced(replaced(readAll(plays / "pink.play"), "stages/pick_pink.play",
                                                              "stages/pick_" + style + ".play"),
                                                     "stages/pink.play", "stages/" + style + ".play"));
    }

    /// The planted binary's trace of `args` (stdout and stderr into `said`); its exit code.
    static int slime(const std::string& args, const fs::path& trace, std::string* said = nullptr,
                     const std::string& env = "") {
        const fs::path out = dir / "said.txt";
        int code = run(env + " " + quoted(dir / "bin" / "slime") + " " + args + " --trace " + quoted(trace) + " >" +
                       quoted(out) + " 2>&1");
        if (said) *said = readAll(out);
        return code;
    }

    static inline fs::path dir, data;
    static inline std::string planted;
    // The planted style's name, its stage's name prefix and its bowl value (its place in the list).
    static inline std::string style, Style;
    static inline int value = 0;
};

TEST_F(NewStyle, ItsStageAndItsBowlShowItsOwnSprites) {
    EXPECT_NE(readAll(data / "assets/sprites/manifest.txt").find("\n" + style + "_slime 740 300 "), std::string::npos);
    for (const char* sprite : {"slime", "bowl", "pick"}) {
        SCOPED_TRACE(sprite);
        const std::string mint = readAll(data / "assets/sprites" / (style + "_" + sprite + ".png"));
        EXPECT_FALSE(mint.empty());
        EXPECT_NE(mint, readAll(fs::path(SLIME_ASSETS_DIR) / "sprites" / ("pink_" + std::string(sprite) + ".png")));
    }

    app::SessionOptions o = testing_support::quietOptions();
    o.scenesDir = (data / "scenes").string();
    o.assetsDir = (data / "assets").string();
    app::Session session(o);
    session.start("SelectionScene");
    platform::Scene* selection = session.engine().activeScene();
    ASSERT_TRUE(selection);
    platform::GameObject* bowl = selection->findPath("Canvas/Bowl" + Style);
    ASSERT_TRUE(bowl && bowl->image());
    EXPECT_EQ(bowl->image()->sprite, session.engine().assets().sprite(style + "_bowl"));
    platform::GameObject* pick = selection->findPath("Canvas/Bowl" + Style + "/PickButton");
    ASSERT_TRUE(pick && pick->image());
    EXPECT_EQ(pick->image()->sprite, session.engine().assets().sprite(style + "_pick"));

    GameManager::Instance()->SelectedLevel = value;
    session.start("RainBowScene");
    platform::Scene* scene = session.engine().activeScene();
    ASSERT_TRUE(scene);
    platform::GameObject* slime = scene->findPath(Style + "ToolScene/" + Style + "Slimetool/ParentObjTray/Slime");
    ASSERT_TRUE(slime && slime->spriteRenderer());
    EXPECT_EQ(slime->spriteRenderer()->sprite, session.engine().assets().sprite(style + "_slime"));
}

// From launch through its bowl, the making scene, its decoration stage and back, by the list's
// own play script; `--autoplay` and `--help` know it from the list alone.
TEST_F(NewStyle, TheListedStylePlaysFromLaunchThroughItsBowlAndStage) {
    std::string said;
    ASSERT_EQ(slime("--help", dir / "help.txt", &said), 0) << said;
    std::string names;
    for (const std::string& s : app::readSlimeStyles((data / "plays/styles.list").string())) names += s + "|";
    EXPECT_NE(names.find("|" + style + "|"), std::string::npos);
    EXPECT_NE(said.find("--autoplay " + names + "all "), std::string::npos) << said;

    const fs::path trace = dir / "planted.trace";
    ASSERT_EQ(slime("--headless --quiet --play " + quoted(data / "plays" / (style + ".play")), trace, &said), 0)
        << said;
    const std::vector<std::string> got = lines(readAll(trace));
    auto first = [&](const std::string& e) { return testing_support::firstEvent(got, e, 0); };
    const std::string stage = "active RainBowScene/" + Style + "ToolScene";
    double picked = first("log Game ManaGerValue :" + std::to_string(value));
    EXPECT_GT(picked, 0);
    double opened = first(stage + " 1");
    EXPECT_GT(opened, picked);
    for (const char* other : {"RainBowToolScene", "PinkToolScene", "BlueToolScene"})
        EXPECT_LT(first(std::string("active RainBowScene/") + other + " 1"), 0) << other;
    // Its seven tools, each dropped on its slime once.
    const auto drops = testing_support::eventTimes(got, "log Here Coliision");
    EXPECT_EQ(std::count_if(drops.begin(), drops.end(), [&](double t) { return t > opened; }), 7);
    // Its own slot: the Next button leaves the tool stage for its own kneading stage.
    double kneading = first(stage + "/" + Style + "SlimeHand 1");
    EXPECT_GT(kneading, opened);
    EXPECT_NEAR(first(stage + "/" + Style + "Slimetool 0"), kneading, kSameFrame);
    double stretching = first(stage + "/" + Style + "SlimeStrectch 1");
    EXPECT_GT(stretching, kneading);
    const std::string v = std::to_string(value);
    EXPECT_GT(first("finale " + v), stretching);
    EXPECT_GT(first("kept " + v + " bowl " + v + " layers 9 of 1"), 0);
    double back = testing_support::firstEvent(got, "scene LoadingMenu", stretching);
    EXPECT_GT(back, stretching);
    EXPECT_NEAR(testing_support::firstEvent(got, "scene SelectionScene", back) - back, 5 + kFrame, kFrame + kSameFrame);
    ASSERT_FALSE(got.empty());

    // The window's autoplay plays that same script (drawn off screen, as fast as it goes).
    const fs::path window = dir / "autoplay.trace";
    int code = slime("--autoplay " + style + " --quiet --speed 1000 --prefs " + quoted(dir / "settings.txt"), window,
                     &said, "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software");
    if (code == 3 || said.find("this build has no desktop backend") != std::string::npos)
        GTEST_SKIP() << "no window here: " << said;
    ASSERT_EQ(code, 0) << said;
    const std::vector<std::string> autoplay = lines(readAll(window));
    auto inWindow = [&](const std::string& e) { return testing_support::firstEvent(autoplay, e, 0); };
    EXPECT_GT(inWindow("log Game ManaGerValue :" + v), 0);
    EXPECT_GT(inWindow(stage + "/" + Style + "SlimeStrectch 1"), 0);
    EXPECT_GT(inWindow("finale " + v), 0);

    // --autoplay all: every listed style in list order, the planted one last.
    ASSERT_EQ(slime("--autoplay all --quiet --speed 1000 --prefs " + quoted(dir / "settings.txt"), window, &said,
                    "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software"),
              0)
        << said;
    std::vector<std::string> finales, expected;
    for (const std::string& line : lines(readAll(window)))
        if (line.find(" finale ") != std::string::npos) finales.push_back(line.substr(line.find(" finale ") + 1));
    for (int i = 0; i <= value; ++i) expected.push_back("finale " + std::to_string(i));
    EXPECT_EQ(finales, expected);
}

// What docs/adding-a-style.md promises of the shipped styles' play scripts: with a bowl added,
// each plays as before, except that the right arrow no longer greys when it reaches the bowl that
// used to be the last one (that line goes), since the new bowl is behind it now.
TEST_F(NewStyle, TheShippedStylesPlayAsBeforeBarTheArrowThatNoLongerGreys) {
    const std::string greyed = " interactable SelectionScene/Canvas/RightButton 0";
    for (const std::string& shipped : app::readSlimeStyles(std::string(SLIME_PLAYS_DIR) + "/styles.list")) {
        SCOPED_TRACE(shipped);
        const fs::path before = dir / (shipped + "-before.trace"), after = dir / (shipped + "-after.trace");
        std::string said;
        ASSERT_EQ(run(quoted(SLIME_BINARY) + " --headless --quiet --play " +
                      quoted(fs::path(SLIME_PLAYS_DIR) / (shipped + ".play")) + " --trace " + quoted(before)),
                  0);
        ASSERT_EQ(slime("--headless --quiet --play " + quoted(data / "plays" / (shipped + ".play")), after, &said), 0)
            << said;
        std::vector<std::string> expected;
        for (const std::string& line : lines(readAll(before)))
            if (line.size() < greyed.size() || line.compare(line.size() - greyed.size(), greyed.size(), greyed) != 0)
                expected.push_back(line);
        const std::vector<std::string> got = lines(readAll(after));
        ASSERT_GT(got.size(), 1000u);
        for (std::size_t i = 0; i < std::min(expected.size(), got.size()); ++i)
            ASSERT_EQ(got[i], expected[i]) << "first difference at line " << i + 1;
        EXPECT_EQ(got.size(), expected.size());
    }
}

// The installed game with its list missing or damaged: --autoplay says why with the file (and
// line), exit 2; everything that does not need the list still runs.
TEST_F(NewStyle, AListThatCannotBeReadStopsOnlyAutoplay) {
    const fs::path list = data / "plays" / "styles.list", kept = dir / "styles.list.kept";
    fs::rename(list, kept);
    struct Case {
        const char* text;  // nullptr: no list at all
        std::string error;
    };
    const Case cases[] = {
        {nullptr, list.string() + ": the style list cannot be read"},
        {"rainbow\npink\npink\n", list.string() + ":3: 'pink' is listed twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        if (c.text) writeAll(list, c.text);
        std::string said;
        EXPECT_EQ(slime("--autoplay pink", dir / "none.trace", &said), 2);
        EXPECT_EQ(said.substr(0, said.find('\n')), "slime: " + c.error);
        EXPECT_EQ(slime("--headless --quiet --seconds 1", dir / "plain.trace", &said), 0) << said;
        EXPECT_EQ(slime("--help", dir / "help.trace", &said), 0) << said;
        EXPECT_NE(said.find("--autoplay STYLE|all "), std::string::npos) << said;
        fs::remove(list);
    }
    fs::rename(kept, list);
}

}  // namespace
