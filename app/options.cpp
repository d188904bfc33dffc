/*
 * Turns the command line into an Options value in one pass over argv, where a flag that takes a
 * value also uses up the argument after it. Values are checked as they are read, and bad input
 * ends in a std::runtime_error with one line of text. The rule that ties --monkey to other flags
 * is checked after the loop, so flags may come in either order. The Given fields tell a value that
 * was asked for from an equal default.
 */
#include "app/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "app/slime_styles.h"

namespace app {

const char* usageText() {
    // Built once, on the first call, because the style names are put together at run time; being
    // static, it keeps the returned pointer valid.
    static const std::string text =
        "usage: slime [--headless] [--play FILE] [--trace FILE|-] [--profile FILE] [--prefs FILE]\n"
        "             [--fps N] [--seed N] [--trace-touch] [--seconds S] [--screenshot DIR] [--stats]\n"
        "             [--record FILE] [--window WxH]\n"
        "             [--autoplay " + slimeStyleNames("|") + "|all] [--speed N]\n"
        "             [--scene NAME] [--monkey SEED]\n"
        "  with no options the game opens in a window; --headless runs it on a virtual clock\n";
    return text.c_str();
}

static double number(const std::string& flag, const char* v, double lo, double hi) {
    char* end = nullptr;
    double d = std::strtod(v, &end);
    // strtod leaves end at the start of an empty text, where *end is also '\0', so without the
    // first test "" would pass as 0. It also reads "nan" and "inf", which isfinite turns away.
    if (*v == '\0' || *end != '\0' || !std::isfinite(d) || d < lo || d > hi)
        throw std::runtime_error(flag + " needs a number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return d;
}

// Checks the digits itself because strtoull would accept leading spaces and a sign, and would wrap
// "-1" round to a huge number.
static unsigned long long wholeNumber(const std::string& flag, const char* v, unsigned long long hi) {
    bool digits = *v != '\0';
    for (const char* c = v; *c; ++c) digits = digits && *c >= '0' && *c <= '9';
    // strtoull sets errno on overflow but does not clear it on success, so an old error would look
    // like one here.
    errno = 0;
    unsigned long long n = digits ? std::strtoull(v, nullptr, 10) : 0;
    if (!digits || errno != 0 || n > hi)
        throw std::runtime_error(flag + " needs a whole number from 0 to " + std::to_string(hi));
    return n;
}

/// "WxH" in whole pixels, each from 64 to 16384.
static void windowSize(const std::string& flag, const char* v, Options& o) {
    std::string s = v;
    auto x = s.find('x');
    if (x == std::string::npos) throw std::runtime_error(flag + " needs a size as WxH, e.g. 1280x400");
    // "1280x400" splits into "1280" and "400". A second x stays in h and an empty side stays
    // empty; wholeNumber refuses both.
    std::string w = s.substr(0, x), h = s.substr(x + 1);
    o.windowWidth = static_cast<int>(wholeNumber(flag, w.c_str(), 16384));
    o.windowHeight = static_cast<int>(wholeNumber(flag, h.c_str(), 16384));
    if (o.windowWidth < 64 || o.windowHeight < 64)
        throw std::runtime_error(flag + " needs a size of at least 64x64 pixels");
}

// The tests run in this fixed order, so --stats --speed 2 gives "--speed" whichever came first in
// argv.
const char* desktopOnlyOption(const Options& o) {
    if (!o.autoplay.empty()) return "--autoplay";
    if (o.speedGiven) return "--speed";
    if (!o.screenshotDir.empty()) return "--screenshot";
    if (o.stats) return "--stats";
    if (o.windowWidth > 0) return "--window";
    if (!o.recordFile.empty()) return "--record";
    return nullptr;
}

Options parseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i on, so the loop does not read the value as an option itself.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) throw std::runtime_error(a + " needs a value");
            return argv[++i];
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--play") o.playFile = value();
        else if (a == "--trace") o.traceFile = value();
        else if (a == "--profile") o.profileFile = value();
        else if (a == "--prefs") { o.prefsFile = value(); o.prefsGiven = true; }
        else if (a == "--fps") o.fps = number(a, value(), 1, 1000);
        else if (a == "--seed") { o.seed = wholeNumber(a, value(), kMaxSeed); o.seedGiven = true; }
        else if (a == "--trace-touch") o.traceTouches = true;
        else if (a == "--seconds") { o.seconds = number(a, value(), 0, 1e7); o.secondsGiven = true; }
        else if (a == "--screenshot") o.screenshotDir = value();
        else if (a == "--record") o.recordFile = value();
        else if (a == "--stats") o.stats = true;
        else if (a == "--window") windowSize(a, value(), o);
        else if (a == "--autoplay") {
            o.autoplay = value();
            if (!isSlimeStyle(o.autoplay) && o.autoplay != "all")
                throw std::runtime_error("--autoplay takes " + slimeStyleNames(", ") + " or all");
        } else if (a == "--speed") { o.speed = number(a, value(), 0.1, 1000); o.speedGiven = true; }
        else if (a == "--scene") o.scene = value();
        else if (a == "--monkey") { o.monkeySeed = wholeNumber(a, value(), kMaxSeed); o.monkey = true; }
        else if (a == "--help" || a == "-h") o.help = true;
        else throw std::runtime_error("unknown option " + a);
    }
    if (o.monkey && (!o.headless || !o.playFile.empty())) throw std::runtime_error("--monkey runs headless, without --play");
    return o;
}

}  // namespace app
