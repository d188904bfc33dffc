// The shipped play scripts, from launch, headless with the default profile: every scene load,
// every stage's start and end, each tool's step, no error line, and never a moment where the child
// is stuck (checked after every command).
#include <gtest/gtest.h>

#include <algorithm>

#include "app/play_script.h"
#include "app/session.h"
#include "app/stuck_guard.h"

namespace {

struct Expected {
    const char* script;
    std::vector<std::string> scenes;                  ///< the scene loads, in order
    std::vector<std::pair<std::string, int>> counts;  ///< trace text and how often it must appear
};

void PrintTo(const Expected& x, std::ostream* os) { *os << x.script; }

std::vector<std::string> sceneLoads(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (auto& l : lines)
        if (auto at = l.find(" scene "); at != std::string::npos) out.push_back(l.substr(at + 7));
    return out;
}

int count(const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](auto& l) { return l.find(text) != std::string::npos; }));
}

const std::vector<std::string> kLaunch = {"FirstScene", "MainMenu", "LoadingMenu", "SelectionScene"};
std::vector<std::string> session(std::initializer_list<const char*> styles) {
    std::vector<std::string> s = kLaunch;
    for (std::size_t i = 0; i < styles.size(); ++i)
        for (const char* scene :
             {"LoadingMenu", "FirstMakingScene", "LoadingMenu", "RainBowScene", "LoadingMenu", "SelectionScene"})
            s.push_back(scene);
    return s;
}

class WholeGame : public ::testing::TestWithParam<Expected> {};

TEST_P(WholeGame, PlaysFromLaunchToTheEndWithNoErrorAndNeverStuck) {
    const Expected& x = GetParam();
    app::SessionOptions o;
    o.echoLogs = false;
    app::Session s(o);
    s.start();
    app::PlayScriptPlayer player(s);
    std::vector<std::string> stuck;
    player.afterCommand = [&](const app::PlayCommand& c) {
        if (std::string why = app::stuckReason(s.engine()); !why.empty())
            stuck.push_back(c.file + ":" + std::to_string(c.line) + ": " + why);
    };
    player.run(app::loadPlayScript(std::string(SLIME_PLAYS_DIR) + "/" + x.script));
    const auto& lines = s.engine().trace().lines();
    EXPECT_EQ(sceneLoads(lines), x.scenes);
    for (auto& [text, n] : x.counts) EXPECT_EQ(count(lines, text), n) << text;
    EXPECT_EQ(count(lines, " error "), 0);
    EXPECT_TRUE(stuck.empty()) << stuck.front();
}

using Counts = std::vector<std::pair<std::string, int>>;

Counts join(std::initializer_list<Counts> parts) {
    Counts all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

/// Each making session stirs until Next shows.
Counts making(int sessions) { return {{"NextSceneBtn 1", sessions}}; }
/// Every tool that touches its target writes this once: four pours a session, seven pink or blue tools.
Counts toolSteps(int n) { return {{"log Here coliiion done", n}}; }

/// A decoration stage: picked level, root shown, tool stage closed, kneading opened and closed,
/// stretching opened.
Counts stage(const std::string& root, const std::string& tools, const std::string& hands, const std::string& stretch,
             const std::string& level) {
    std::string at = "active RainBowScene/" + root;
    return {{"log Game ManaGerValue :" + level, 1}, {at + " 1", 1},
            {at + "/" + tools + " 0", 1},           {at + "/" + hands + " 1", 1},
            {at + "/" + hands + " 0", 1},           {at + "/" + stretch + " 1", 1}};
}

const Counts kRainbow =
    join({stage("RainBowToolScene", "ToolStage", "RainBOwHandScene", "RainBOwStrectchScene", "0"),
          {{"log VAlue Counter : 20", 1}, {"log Show Text HEer", 1}, {"log ShowBtn:", 1}, {"log in btn", 1}}});
const Counts kPink = stage("PinkToolScene", "PinkSlimetool", "PinkSlimeHand", "PinkSlimeStrectch", "1");
const Counts kBlue = stage("BlueToolScene", "BlueSlimetool", "BlueSlimeHand", "BlueSlimeStrectch", "2");

INSTANTIATE_TEST_SUITE_P(
    Plays, WholeGame,
    ::testing::Values(Expected{"rainbow.play", session({"rainbow"}), join({making(1), toolSteps(4), kRainbow})},
                      Expected{"pink.play", session({"pink"}), join({making(1), toolSteps(4 + 7), kPink})},
                      Expected{"blue.play", session({"blue"}), join({making(1), toolSteps(4 + 7), kBlue})},
                      Expected{"all.play", session({"rainbow", "pink", "blue"}),
                               join({making(3), toolSteps(3 * 4 + 7 + 7), kRainbow, kPink, kBlue})}),
    [](const auto& info) {
        std::string n = info.param.script;
        return n.substr(0, n.find('.'));
    });

}  // namespace
