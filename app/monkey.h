#pragma once
// Monkey play: seeded random input into the whole game, headless. Touches, drags, multi-touch,
// the back key, pause and resume, network changes and the settings panel, aimed at what is on
// screen, fed as play-script lines. After every frame it checks that the game threw nothing, wrote
// no error line it does not expect, is not stuck, and that the settings file still reads and
// holds what the game wrote. A run is a series of launches on the same settings file: one ends
// when the game quits (the exit popup) or after a random while, as if the app were killed, and the
// next starts at the first scene or, to reach every scene, at the one the run has spent least
// time in; nothing written before may be missing after a launch.
//
//   slime --headless --monkey 7 --seconds 600
//
// A failing run prints its play script; with the settings file it started from it replays the
// same game (docs/reliability.md).
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/session.h"

namespace app {

struct MonkeyOptions {
    std::uint64_t seed = 1;              ///< the input's random numbers (the game's own come from --seed)
    double seconds = 60;                 ///< game seconds to play, over all launches
    double stuckSeconds = 10;            ///< how long the game may show no way on before that is a failure
    std::string firstScene;              ///< where the first launch starts ("" the build list's first)
    double launchSeconds[2] = {15, 60};  ///< a launch lasts a random while in this range
    bool keepTrace = false;              ///< the report keeps the trace of the last launch
    /// Launches after the first play on the screen shapes of app/screen_shapes.h in turn.
    bool everyScreenShape = true;
    /// Called after every frame, before the checks (tests bring faults in here).
    std::function<void(platform::Engine&)> afterFrame;
};

struct MonkeyReport {
    bool passed = true;
    std::string failure;        ///< one line: what went wrong
    std::string script;         ///< the play script of the launch that failed (or the last one)
    std::string prefsAtLaunch;  ///< the settings file that launch started from
    std::string sceneAtLaunch;  ///< the scene it started at ("" the build list's first)
    double seconds = 0;         ///< game seconds played
    long frames = 0, commands = 0, launches = 0, expectedErrors = 0;
    std::map<std::string, long> sceneFrames;    ///< frames spent in each scene
    std::map<std::string, long> shapeLaunches;  ///< launches on each screen shape
    std::vector<std::string> trace;             ///< with keepTrace: the last launch's trace
};

/// Plays from `base` (its prefsPath must name a settings file) until `o.seconds` have passed or
/// a check fails. Crashes print the script so far to stderr before the process dies.
MonkeyReport runMonkey(const SessionOptions& base, const MonkeyOptions& o);

/// True for the error lines that random play may cause on purpose: ads that fail to load or
/// show (offline, no fill) and consent that cannot be gathered offline.
bool expectedErrorLine(const std::string& text);

/// `slime --headless --monkey SEED`: runs, prints a summary (and on failure the script) to
/// stderr, and returns the exit code.
int runMonkeyCommand(const Options& o, SessionOptions so);

}  // namespace app
