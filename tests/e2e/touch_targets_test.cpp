// Every tool and button a child can press is big enough for a small finger on a phone held
// sideways (844x390 CSS pixels), and no two of them share a press. Each play-through is run at
// that screen; at every frame with no finger down, the press boxes of what a press can reach now
// are measured with the engine's own hit testing (platform/kit/press_survey.h), in every scene the play
// visits. The browser test measures the same in the page (tests/web/press_areas.js).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/play_script.h"
#include "app/session.h"
#include "platform/kit/press_survey.h"
#include "support/trace_reader.h"

namespace {

constexpr float kMinSide = 48;  // CSS pixels: a child's fingertip
const platform::Vec2 kPhone{844, 390};

struct Play {
    const char* script;
    std::vector<std::string> scenes;  // with something to press, all of them visited
};

TEST(TouchTargets, EveryPressableThingIsAFingerWideAndApartFromItsNeighboursOnAPhone) {
    const std::vector<Play> plays = {
        {"shell.play", {"MainMenu", "SelectionScene"}},
        {"rainbow.play", {"MainMenu", "SelectionScene", "FirstMakingScene", "RainBowScene"}},
        {"pink.play", {"FirstMakingScene", "RainBowScene"}},
        {"blue.play", {"FirstMakingScene", "RainBowScene"}},
    };
    for (const Play& play : plays) {
        SCOPED_TRACE(play.script);
        app::SessionOptions o = testing_support::quietOptions();
        o.profile.screen = kPhone;
        o.profile.safeArea = {{0, 0}, kPhone};
        app::Session s(o);
        s.start();
        app::PlayScriptPlayer player(s);
        platform::PressSurvey survey;
        player.afterFrame = [&] { survey.look(s.engine()); };
        player.run(app::loadPlayScript(std::string(SLIME_PLAYS_DIR) + "/" + play.script));
        for (const std::string& scene : play.scenes)
            EXPECT_TRUE(survey.scenes().count(scene)) << scene << " never measured";
        for (const auto& [path, seen] : survey.smallest()) {
            if (std::getenv("TOUCH_TARGETS_REPORT")) std::printf("%6.1f %s\n", seen.side, path.c_str());
            EXPECT_GE(seen.side, kMinSide) << path;
        }
        for (const std::string& pair : survey.overlaps()) ADD_FAILURE() << "press boxes overlap: " << pair;
    }
}

}  // namespace
