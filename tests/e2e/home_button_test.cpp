// Home from the settings panel leads back to the main menu from every play scene and stage.
#include <gtest/gtest.h>

#include "app/play_script.h"
#include "app/session.h"
#include "game/state/game_manager.h"

namespace {

struct Start {
    const char* scene;
    int level;  ///< the style picked before the decoration scene
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Start; a
// failing case then prints as "RainBowScene level 2".
void PrintTo(const Start& s, std::ostream* os) { *os << s.scene << " level " << s.level; }

class HomeButton : public ::testing::TestWithParam<Start> {};

TEST_P(HomeButton, OpensTheSettingsPanelAndGoesHomeThroughTheLoadingScreen) {
    app::SessionOptions o;
    o.echoLogs = false;
    app::Session s(o);
    // Set before start(), so the level is already in place when the scene begins; the scenes that
    // run before it in a full play are skipped here.
    GameManager::Instance()->SelectedLevel = GetParam().level;
    s.start(GetParam().scene);
    app::PlayScriptPlayer(s).run(app::parsePlayScript(R"(
wait 1
tap SettingButton
wait 0.5
tap HomeButton
until "scene LoadingMenu" within 1
until "scene MainMenu" within 6
)"));
    bool paused = false, resumed = false;
    for (auto& l : s.engine().trace().lines()) {
        paused |= l.find("timescale 0") != std::string::npos;
        // Order matters: a "timescale 1" line counts only once a "timescale 0" line has been seen,
        // so 1 then 0 leaves this false and 0 then 1 makes it true.
        resumed |= paused && l.find("timescale 1") != std::string::npos;
    }
    EXPECT_TRUE(paused) << "the panel pauses play";
    EXPECT_TRUE(resumed) << "Home sets the time scale back to 1";
    EXPECT_FALSE(GameManager::Instance()->ForUI);
}

INSTANTIATE_TEST_SUITE_P(EveryPlayScene, HomeButton,
                         ::testing::Values(Start{"MainMenu", 0}, Start{"SelectionScene", 0},
                                           Start{"FirstMakingScene", 0}, Start{"RainBowScene", 0},
                                           Start{"RainBowScene", 1}, Start{"RainBowScene", 2}),
                         [](const auto& info) {
                             // Test names must be unique within the suite, and the level suffix
                             // keeps the three RainBowScene cases apart.
                             return std::string(info.param.scene) + std::to_string(info.param.level);
                         });

}  // namespace
