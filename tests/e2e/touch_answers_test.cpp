// Every touch is answered, in every scene: plays/touch_grid.play plays the pink slime by touch and
// taps a grid in each scene (the splash, the menu and under the settings panel's dim, the loading
// screen, bowl selection, the kitchen and the decoration while a tool pours, kneading, stretching).
// Each grid tap gets its `touchfx` line and a sound in its own frame; the sparkle it draws covers
// a fingertip on the screen it is drawn on; without --trace-touch none of it is in the trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "app/play_script.h"
#include "app/session.h"
#include "platform/core/draw_list.h"
#include "platform/core/engine.h"
#include "support/trace_reader.h"

namespace {

using testing_support::quietOptions;

double timeOf(const std::string& line) { return std::strtod(line.c_str(), nullptr); }
std::string kindOf(const std::string& line) {
    auto a = line.find(' ') + 1;
    return line.substr(a, line.find(' ', a) - a);
}

struct GridRun {
    std::vector<std::string> lines;
    std::vector<float> timeScaleAtTap;  ///< the game's time scale at each grid tap
};

GridRun runGrid(bool traceTouches) {
    app::SessionOptions o = quietOptions();
    o.traceTouches = traceTouches;
    app::Session s(o);
    s.start();
    app::PlayScriptPlayer player(s);
    GridRun run;
    s.engine().trace().addListener([&](const std::string& line) {
        if (kindOf(line) == "tapgrid") run.timeScaleAtTap.push_back(s.engine().time().timeScale());
    });
    player.run(app::loadPlayScript(std::string(SLIME_PLAYS_DIR) + "/touch_grid.play"));
    run.lines = s.engine().trace().lines();
    return run;
}

TEST(TouchAnswers, EveryGridTapInEverySceneIsAnsweredWithATouchfxLineAndASoundInItsFrame) {
    GridRun run = runGrid(true);
    const auto& lines = run.lines;
    std::map<std::string, int> tapsByScene;
    std::string scene;
    int taps = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (kindOf(lines[i]) == "scene") scene = lines[i].substr(lines[i].rfind(' ') + 1);
        if (kindOf(lines[i]) != "tapgrid") continue;
        ++taps;
        ++tapsByScene[scene];
        // The tap's frame is the next frame: its first touchfx line, at the point the grid names.
        std::size_t fx = i + 1;
        while (fx < lines.size() && kindOf(lines[fx]) != "touchfx" && kindOf(lines[fx]) != "tapgrid") ++fx;
        ASSERT_LT(fx, lines.size()) << lines[i];
        ASSERT_EQ(kindOf(lines[fx]), "touchfx") << lines[i] << ": no touch answer";
        const std::string point = lines[i].substr(lines[i].find("tapgrid ") + 8);
        const std::string fxWords = lines[fx].substr(lines[fx].find("touchfx ") + 8);
        EXPECT_TRUE(fxWords.starts_with("wobble ") || fxWords == "nothing " + point) << lines[i] << " -> " << lines[fx];
        bool sounded = false;
        for (std::size_t k = fx; k < lines.size() && timeOf(lines[k]) < timeOf(lines[fx]) + 0.0005; ++k) {
            std::string kind = kindOf(lines[k]);
            sounded = sounded || kind == "touchsound" || kind == "sound" || kind == "play" || kind == "loop";
        }
        EXPECT_TRUE(sounded) << lines[fx] << ": no sound in its frame";
    }
    // A grid in every scene of the game, a pour among them, and one under the settings panel.
    for (const char* s :
         {"FirstScene", "MainMenu", "LoadingMenu", "SelectionScene", "FirstMakingScene", "RainBowScene"})
        EXPECT_GE(tapsByScene[s], 8) << s;
    EXPECT_GT(taps, 120);
    EXPECT_GE(std::count(run.timeScaleAtTap.begin(), run.timeScaleAtTap.end(), 0.0f), 8)
        << "no taps under the paused panel";
    // The soft sound is its own, quiet clip.
    EXPECT_GT(testing_support::eventTimes(lines, "touchsound softTap").size(), 100u);
}

TEST(TouchAnswers, WithoutTraceTouchTheTraceHoldsNoTouchAnswerLines) {
    GridRun run = runGrid(false);
    for (const std::string& l : run.lines) {
        EXPECT_NE(kindOf(l), "touchfx") << l;
        EXPECT_NE(kindOf(l), "touchsound") << l;
    }
}

/// How far the drawn sparkle of a touch at the middle of the screen reaches, in screen pixels.
float sparkleAcross(platform::Engine& e) {
    platform::DrawList list;
    list.build(e);
    float lo = 1e9f, hi = -1e9f;
    for (const platform::DrawItem& it : list.items()) {
        if (it.kind != platform::DrawItem::Kind::Solid || it.object) continue;
        for (const platform::Vec2& c : it.corners) {
            lo = std::min(lo, c.x);
            hi = std::max(hi, c.x);
        }
    }
    return hi - lo;
}

TEST(TouchAnswers, TheSparkleCoversAFingertipOnPhoneAndDesktopScreens) {
    struct Case {
        const char* what;
        float w, h, density, fingertipPixels;
    };
    // A fingertip: 48 dp, or a tenth of the height where the density is not known.
    const Case cases[] = {
        {"phone 844x390 at 3", 2532, 1170, 3, 144},
        {"phone 780x360 at 3", 2340, 1080, 3, 144},
        {"tablet 1024x768 at 2", 2048, 1536, 2, 138},
        {"desktop 1280x720", 1280, 720, 1, 64.8f},
    };
    for (const Case& c : cases) {
        app::Session s(quietOptions());
        s.start("SelectionScene");
        platform::Engine& e = s.engine();
        e.device().setScreenSize({c.w, c.h});
        e.device().setDensity(c.density);
        s.run(0.5);
        // A tap on the picture between the bowls: nothing to press there.
        platform::Vec2 at{c.w / 2, c.h * 0.93f};
        e.input().setRawTouch(0, at, true);
        s.run(1.0 / 60);
        e.input().setRawTouch(0, at, false);
        ASSERT_FALSE(e.touchAnswers().sparks().empty()) << c.what;
        EXPECT_NEAR(platform::TouchAnswers::fingertipPixels(e), c.fingertipPixels, 0.5f) << c.what;
        // Soon after the touch and at its widest, it is wider than the fingertip that made it.
        float widest = 0;
        for (int i = 0; i < 25; ++i) {
            s.run(1.0 / 60);
            widest = std::max(widest, sparkleAcross(e));
        }
        EXPECT_GT(widest, 1.2f * c.fingertipPixels) << c.what;
        EXPECT_LT(widest, 3 * c.fingertipPixels) << c.what << ": it should mark the finger, not cover the scene";
    }
}

}  // namespace
