#pragma once
// Monkey play: seeded random input into the whole game, headless. Touches, drags, multi-touch,
// the back key, pause and resume, network changes and the settings panel, aimed at what is on
// screen, fed as play-script lines. After every frame it checks that the game threw nothing, wrote
// no error line it does not expect, is not stuck, and that the settings file still reads and
// holds what the game wrote. When the game quits (the exit popup), it is launched again on the
// same settings file, and nothing written before may be missing.
//
//   slime --headless --monkey 7 --seconds 600
//
// A failing run prints its play script; with the settings file it started from it replays the
// same game (docs/reliability.md).
#include <cstdint>
#include <map>
#include <string>

#include "app/options.h"
#include "app/session.h"

namespace app {

struct MonkeyOptions {
    std::uint64_t seed = 1;     ///< the input's random numbers (the game's own come from --seed)
    double seconds = 60;        ///< game seconds to play, over all launches
    double stuckSeconds = 10;   ///< how long the game may show no way on before that is a failure
};

struct MonkeyReport {
    bool passed = true;
    std::string failure;        ///< one line: what went wrong
    std::string script;         ///< the play script of the launch that failed (or the last one)
    std::string prefsAtLaunch;  ///< the settings file that launch started from
    double seconds = 0;         ///< game seconds played
    long frames = 0, commands = 0, launches = 0, expectedErrors = 0;
    std::map<std::string, long> sceneFrames;  ///< frames spent in each scene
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
