/*
 * Reads the command line by one table: each rule pairs an option's help text with the function
 * that stores its value in Options. parseOptions looks every argument up in that table, settles
 * whether it takes a value, and calls the rule's function, which checks the text and throws
 * std::runtime_error on a bad one. usageText and optionHelp walk the same table, so an option
 * added there is parsed and listed at once. Checks that involve several options come after the
 * loop, when all of them are known.
 */
#include "app/options.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "app/slime_styles.h"

namespace app {

// Both ends of the range are allowed. strtod stops at the first character it cannot use, so "60x"
// leaves *end at 'x' and is refused. Empty text needs the test on *v, because there end also
// points at the closing zero. "1e3" is read as 1000.
static double number(const std::string& flag, const char* v, double lo, double hi) {
    char* end = nullptr;
    double d = std::strtod(v, &end);
    if (*v == '\0' || *end != '\0' || !std::isfinite(d) || d < lo || d > hi)
        throw std::runtime_error(flag + " needs a number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return d;
}

// The digits are checked before strtoull because it would also accept spaces and signs, and would
// wrap "-1" round to a huge number. errno is cleared first so that a value too large for 64 bits
// shows up as an error of this call and not of an earlier one.
static unsigned long long wholeNumber(const std::string& flag, const char* v, unsigned long long hi) {
    bool digits = *v != '\0';
    for (const char* c = v; *c; ++c) digits = digits && *c >= '0' && *c <= '9';
    errno = 0;
    unsigned long long n = digits ? std::strtoull(v, nullptr, 10) : 0;
    if (!digits || errno != 0 || n > hi)
        throw std::runtime_error(flag + " needs a whole number from 0 to " + std::to_string(hi));
    return n;
}

/// "WxH" in whole pixels, each from 64 to 16384.
static void windowSize(const std::string& flag, const char* v, Options& o) {
    std::string s = v;
    // The split is at the first 'x': "1280x400" gives "1280" and "400", while "1x2x3" leaves "2x3"
    // for the height, which the digit check refuses. A missing side is an empty string and is
    // refused the same way.
    auto x = s.find('x');
    if (x == std::string::npos) throw std::runtime_error(flag + " needs a size as WxH, e.g. 1280x400");
    std::string w = s.substr(0, x), h = s.substr(x + 1);
    o.windowWidth = static_cast<int>(wholeNumber(flag, w.c_str(), 16384));
    o.windowHeight = static_cast<int>(wholeNumber(flag, h.c_str(), 16384));
    // wholeNumber knows only an upper limit, so the lower one is checked here. It also keeps 0
    // free to mean that no size was given.
    if (o.windowWidth < 64 || o.windowHeight < 64)
        throw std::runtime_error(flag + " needs a size of at least 64x64 pixels");
}

// The order of the tests decides which option is named when several were given. Options whose
// default is also a legal value need their own flag: --speed 1 can only be told from no --speed by
// speedGiven.
const char* desktopOnlyOption(const Options& o) {
    if (!o.autoplay.empty()) return "--autoplay";
    if (o.speedGiven) return "--speed";
    if (!o.screenshotDir.empty()) return "--screenshot";
    if (o.stats) return "--stats";
    if (o.windowWidth > 0) return "--window";
    if (!o.recordFile.empty()) return "--record";
    return nullptr;
}

namespace {

/// How one option is read: `value` is nullptr for a switch.
using Apply = void (*)(Options& o, const std::string& flag, const char* value);

// help.value also steers the parsing: an empty string makes the option a switch, and anything else
// makes parseOptions demand a value. An apply function for an option with a value may therefore
// use its pointer without a null check.
struct OptionRule {
    OptionHelp help;
    Apply apply;
};

// The value is stored before it is checked. That does no harm, because the throw leaves
// parseOptions and its half-filled Options is dropped.
void autoplay(Options& o, const std::string&, const char* v) {
    o.autoplay = v;
    if (!isSlimeStyle(o.autoplay) && o.autoplay != "all")
        throw std::runtime_error("--autoplay takes " + slimeStyleNames(", ") + " or all");
}

// Writes the same field as --quiet, so the later of the two on the command line wins: --quiet
// --log-level info ends with quiet false.
void logLevel(Options& o, const std::string& flag, const char* v) {
    const std::string level = v;
    if (level != "error" && level != "info") throw std::runtime_error(flag + " takes error or info");
    o.quiet = level == "error";
}

/// --autoplay's values as --help lists them. A style list that cannot be read stops only --autoplay
/// (with the list's own error), not every other option.
std::string autoplayValues() {
    try {
        return slimeStyleNames("|") + "|all";
    } catch (const std::runtime_error&) {
        return "STYLE|all";
    }
}

// The table is built on the first call and then lives as long as the program, so pointers into it
// stay valid. styles must come before rules, since the --autoplay row keeps styles.c_str() and not
// a copy. The lambdas must capture nothing, or they would not convert to the plain function
// pointer Apply.
const std::vector<OptionRule>& optionRules() {
    static const std::string styles = autoplayValues();
    static const std::vector<OptionRule> rules = {
        {{"--headless", "", "no window; a virtual clock of --fps frames a second"},
         [](Options& o, const std::string&, const char*) { o.headless = true; }},
        {{"--play", "FILE", "a play script (docs/play-scripts.md)"},
         [](Options& o, const std::string&, const char* v) { o.playFile = v; }},
        {{"--trace", "FILE|-", "write the trace, one event a line (- for standard output)"},
         [](Options& o, const std::string&, const char* v) { o.traceFile = v; }},
        {{"--profile", "FILE", "the device profile: screen, network, ads, consent, feed"},
         [](Options& o, const std::string&, const char* v) { o.profileFile = v; }},
        {{"--prefs", "FILE", "the settings file (headless: a fresh, empty one in memory)"},
         [](Options& o, const std::string&, const char* v) {
             o.prefsFile = v;
             o.prefsGiven = true;
         }},
        {{"--fps", "N", "frames a second of the virtual clock and of scripts (default 60)"},
         [](Options& o, const std::string& f, const char* v) { o.fps = number(f, v, 1, 1000); }},
        {{"--seed", "N", "random numbers (cheers, monkey play): a whole number"},
         [](Options& o, const std::string& f, const char* v) {
             o.seed = wholeNumber(f, v, kMaxSeed);
             o.seedGiven = true;
         }},
        {{"--trace-touch", "", "the trace also gets the touch answers' touchfx and touchsound lines"},
         [](Options& o, const std::string&, const char*) { o.traceTouches = true; }},
        {{"--seconds", "S", "stop after S seconds (a headless run, a --play script, a window)"},
         [](Options& o, const std::string& f, const char* v) {
             o.seconds = number(f, v, 0, 1e7);
             o.secondsGiven = true;
         }},
        {{"--scene", "NAME", "headless: start at this scene instead of the build list's first"},
         [](Options& o, const std::string&, const char* v) { o.scene = v; }},
        {{"--monkey", "SEED", "headless: random play from this seed, checked every frame"},
         [](Options& o, const std::string& f, const char* v) {
             o.monkeySeed = wholeNumber(f, v, kMaxSeed);
             o.monkey = true;
         }},
        {{"--autoplay", styles.c_str(), "desktop: the game plays a slime by itself"}, autoplay},
        {{"--speed", "N", "desktop: a play script or autoplay N times faster than real time"},
         [](Options& o, const std::string& f, const char* v) {
             o.speed = number(f, v, 0.1, 1000);
             o.speedGiven = true;
         }},
        {{"--screenshot", "DIR", "desktop: a PNG of each scene after one second, into DIR"},
         [](Options& o, const std::string&, const char* v) { o.screenshotDir = v; }},
        {{"--stats", "", "desktop: frame times and each frame phase's time at exit"},
         [](Options& o, const std::string&, const char*) { o.stats = true; }},
        {{"--record", "FILE", "desktop: write the session down as a play script that replays it"},
         [](Options& o, const std::string&, const char* v) { o.recordFile = v; }},
        {{"--window", "WxH", "desktop: the window's first size (default 1280x720)"},
         [](Options& o, const std::string& f, const char* v) { windowSize(f, v, o); }},
        {{"--quiet", "", "only error lines on standard error (as --log-level error)"},
         [](Options& o, const std::string&, const char*) { o.quiet = true; }},
        {{"--log-level", "error|info", "on standard error: errors only, or the log too (default info)"}, logLevel},
        {{"--version", "", "print the version and exit"},
         [](Options& o, const std::string&, const char*) { o.version = true; }},
        {{"--help", "", "print this help and exit (also -h)"},
         [](Options& o, const std::string&, const char*) { o.help = true; }},
    };
    return rules;
}

// Gives nullptr for an unknown name. The short -h is turned into --help here, so it needs no row
// of its own.
const OptionRule* findOption(const std::string& name) {
    const std::string wanted = name == "-h" ? "--help" : name;
    for (const OptionRule& s : optionRules())
        if (wanted == s.help.name) return &s;
    return nullptr;
}

}  // namespace

// The copies hold pointers to the table's text, which stays in place until the program ends.
std::vector<OptionHelp> optionHelp() {
    std::vector<OptionHelp> out;
    for (const OptionRule& s : optionRules()) out.push_back(s.help);
    return out;
}

const char* usageText() {
    static const std::string text = [] {
        std::string t =
            "usage: slime [OPTION]...\n"
            "With no options the game opens in a window; --headless runs it on a virtual clock.\n"
            "Every option that takes a value takes it as --opt VALUE or --opt=VALUE.\n\n";
        for (const OptionRule& s : optionRules()) {
            std::string left = std::string("  ") + s.help.name + (*s.help.value ? std::string(" ") + s.help.value : "");
            // Pads the left column to 36 characters, or to two spaces past its own end when it is
            // longer: "  --fps N" has 9 characters and grows to 36, while a left part of 40
            // becomes 42 and still keeps clear of its meaning.
            left.resize(std::max<std::size_t>(left.size() + 2, 36), ' ');
            t += left + s.help.meaning + "\n";
        }
        t += "\nExit codes: 0 done, 1 a failure while playing (a play script's command, an error),\n"
             "2 bad options or files, 3 no display to open a window on.\n";
        return t;
    }();
    return text.c_str();
}

const char* usageHint() { return "slime --help lists the options\n"; }

// The three pieces are joined at compile time, so SLIME_VERSION has to be defined as a string
// literal.
const char* versionText() { return "slime " SLIME_VERSION "\n"; }

// Options apply from left to right and a repeated one overwrites the earlier value. argv[0], the
// program's name, is skipped.
Options parseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // --opt=value: the value is what follows the first '='.
        std::string inlineValue;
        bool hasInline = false;
        // Only arguments that start with "--" are split: --play=a=b.txt gives "--play" and
        // "a=b.txt". The name is cut out first because findOption compares whole names.
        if (auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = a.substr(eq + 1);
            a.resize(eq);
            hasInline = true;
        }
        const OptionRule* option = findOption(a);
        if (!option) throw std::runtime_error("unknown option " + a);
        const char* value = nullptr;
        // The argument after an option is taken as its value whatever it looks like, so --fps -5
        // reaches the range check and is reported as a bad number and not as an unknown option.
        if (*option->help.value) {
            if (hasInline) value = inlineValue.c_str();
            else if (i + 1 < argc) value = argv[++i];
            else throw std::runtime_error(a + " needs a value");
        } else if (hasInline) {
            throw std::runtime_error(a + " takes no value");
        }
        // value points into argv or into inlineValue, which ends with this pass of the loop, so an
        // apply function has to copy what it keeps.
        option->apply(o, a, value);
    }
    // Checked after the loop so that --headless may stand before or after --monkey.
    if (o.monkey && (!o.headless || !o.playFile.empty()))
        throw std::runtime_error("--monkey runs headless, without --play");
    return o;
}

}  // namespace app
