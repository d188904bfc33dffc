// docs/adding-a-style.md, followed step by step for a throwaway fourth style, "mint": a palette
// file, its sprites made by the build's own tools from the shared templates, a copy of the scene
// list whose decoration scene places the style's stage, and its decoration stage played headless
// from the first tool to the way back to bowl selection.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>

#include "app/play_script.h"
#include "app/session.h"
#include "game/state/game_manager.h"
#include "platform/core/engine.h"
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

class NewStyle : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("slime-new-style-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "styles");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Step 1 and 2: the palette, and the sprites the build would make from it.
    void makeSprites() {
        writeAll(dir / "styles" / "mint.palette", swappedPalette(readAll(kRoot / "assets/styles/pink.palette")));
        ASSERT_EQ(run(quoted(kTools / "style_sprites") + " " + quoted(dir / "styles" / "mint.palette") + " " +
                      quoted(kRoot / "assets/styles/sprites") + " " + quoted(dir / "svg")),
                  0);
        fs::create_directories(dir / "assets");
        fs::copy(fs::path(SLIME_ASSETS_DIR) / "sprites", dir / "assets" / "sprites");
        fs::create_directory_symlink(fs::absolute(fs::path(SLIME_ASSETS_DIR) / "sounds"), dir / "assets" / "sounds");
        for (const auto& e : fs::directory_iterator(dir / "svg")) {
            fs::path png = dir / "assets" / "sprites" / (e.path().stem().string() + ".png");
            ASSERT_EQ(run("rsvg-convert -o " + quoted(png) + " " + quoted(e.path())), 0) << e.path();
        }
        ASSERT_EQ(run(quoted(kTools / "sprite_manifest") + " " + quoted(dir / "assets" / "sprites") + " " +
                      quoted(dir / "assets" / "sprites" / "manifest.txt")),
                  0);
    }

    // Step 3: the scene list with the decoration scene placing the mint stage, opened for value 3.
    void makeScenes() {
        fs::copy(SLIME_SCENES_DIR, dir / "scenes", fs::copy_options::recursive);
        nlohmann::json scene = nlohmann::json::parse(readAll(dir / "scenes" / "RainBowScene.json"));
        nlohmann::json& objects = scene["objects"];
        nlohmann::json* chooser = nullptr;
        for (auto& o : objects)
            if (o.value("name", "") == "StageChooser") chooser = &o;
        ASSERT_TRUE(chooser);
        (*chooser)["scripts"][0]["fields"]["MoreToolScenes"] = {"MintToolScene"};
        objects.insert(objects.begin() + 1,
                       nlohmann::json::parse(R"({"prefab": "StyleToolScene", "active": false, "with": {
            "Style": "Mint", "style": "mint", "stage": "Pink", "stretchOp": "NexttoStrecth",
            "nailDrops": "#8b3dff", "glossDrops": "#c286ff"}})"));
        writeAll(dir / "scenes" / "RainBowScene.json", scene.dump(2));
    }

    fs::path dir;
};

TEST_F(NewStyle, AFourthStyleFromAPaletteFilePlaysItsDecorationStageToItsEnd) {
    ASSERT_NO_FATAL_FAILURE(makeSprites());
    ASSERT_NO_FATAL_FAILURE(makeScenes());

    // The new sprites are the pink ones' shapes in new colours.
    // name, size, and the columns that show (the pink slime's shape)
    EXPECT_NE(readAll(dir / "assets/sprites/manifest.txt").find("\nmint_slime 740 300 "), std::string::npos);
    EXPECT_NE(readAll(dir / "assets/sprites/mint_slime.png"),
              readAll(fs::path(SLIME_ASSETS_DIR) / "sprites/pink_slime.png"));

    app::SessionOptions o = testing_support::quietOptions();
    o.scenesDir = (dir / "scenes").string();
    o.assetsDir = (dir / "assets").string();
    app::Session session(o);
    GameManager::Instance()->SelectedLevel = 3;
    session.start("RainBowScene");

    platform::Scene* scene = session.engine().activeScene();
    ASSERT_TRUE(scene);
    platform::GameObject* slime = scene->findPath("MintToolScene/MintSlimetool/ParentObjTray/Slime");
    ASSERT_TRUE(slime && slime->spriteRenderer());
    EXPECT_EQ(slime->spriteRenderer()->sprite, session.engine().assets().sprite("mint_slime"));

    // The pink stage's own play script, with the stage's names: object names inside it stay the same.
    std::string play = readAll(kRoot / "plays/stages/pink.play");
    play = std::regex_replace(play, std::regex("PinkSlimetool/"), "MintSlimetool/");
    app::PlayScriptPlayer player(session);
    player.run(app::parsePlayScript(play));

    const auto& lines = session.engine().trace().lines();
    auto first = [&](const std::string& e) { return testing_support::firstEvent(lines, e, 0); };
    EXPECT_GE(first("active RainBowScene/MintToolScene 1"), 0);
    for (const char* other : {"RainBowToolScene", "PinkToolScene", "BlueToolScene"})
        EXPECT_LT(first(std::string("active RainBowScene/") + other + " 1"), 0) << other;
    EXPECT_EQ(testing_support::eventTimes(lines, "log Here Coliision").size(), 7u);
    double kneading = first("active RainBowScene/MintToolScene/MintSlimeHand 1");
    double stretching = first("active RainBowScene/MintToolScene/MintSlimeStrectch 1");
    EXPECT_GT(kneading, 0);
    EXPECT_GT(stretching, kneading);
    double back = first("scene LoadingMenu");
    EXPECT_GT(back, stretching);
    EXPECT_NEAR(first("scene SelectionScene") - back, 5 + kFrame, kFrame + kSameFrame);
    EXPECT_EQ(session.engine().activeScene()->name(), "SelectionScene");
}

}  // namespace
