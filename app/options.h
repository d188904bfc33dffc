#pragma once
// The game binary's command line.
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    std::string playFile, traceFile, profileFile, prefsFile;
    bool prefsGiven = false;
    double fps = 60;
    unsigned long long seed = 1;
    bool seedGiven = false;     ///< --seed was given: a play script's `seed` line gives way to it
    bool traceTouches = false;  ///< --trace-touch: the touch answers' `touchfx` lines too
    double seconds = 10;        ///< headless without a play script: how long to run
    bool secondsGiven = false;  ///< the window closes after `seconds` only when asked to
    std::string screenshotDir;
    std::string recordFile;  ///< desktop: the session written down as a play script (app/session_recorder.h)
    bool stats = false;
    int windowWidth = 0, windowHeight = 0;  ///< --window WxH: the window's first size (0: 1280x720)
    std::string autoplay;                   ///< a name of plays/styles.list (app/slime_styles.h), or "all"
    double speed = 1;
    bool speedGiven = false;
    bool help = false;
    bool version = false;
    bool quiet = false;                 ///< --quiet or --log-level error: only error lines reach stderr
    std::string scene;                  ///< headless: start at this scene, not the build list's first
    bool monkey = false;                ///< headless monkey play (app/monkey.h)
    unsigned long long monkeySeed = 0;  ///< its input's random numbers
};

constexpr unsigned long long kMaxSeed = 1'000'000'000'000'000;  ///< --seed and --monkey

/// Parses argv; throws std::runtime_error with a one-line message on bad options. Every option
/// takes its value as `--opt value` or `--opt=value`.
Options parseOptions(int argc, char** argv);
/// --help: a synopsis, then every option on one line with what it does (the README's table).
const char* usageText();
/// The one line that follows a usage error.
const char* usageHint();
/// --version: "slime VERSION".
const char* versionText();

/// One option of the command line, as --help lists it.
struct OptionHelp {
    const char* name;   ///< "--play"
    const char* value;  ///< "FILE", or "" for a switch
    const char* meaning;
};
/// Every option, in the order --help lists them.
std::vector<OptionHelp> optionHelp();
/// The first option given that only the desktop window uses (--autoplay, --speed, --screenshot,
/// --stats), or nullptr.
const char* desktopOnlyOption(const Options& o);

}  // namespace app
