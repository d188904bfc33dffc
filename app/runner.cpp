#include "app/runner.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/data_dirs.h"
#include "app/monkey.h"
#include "app/play_script.h"

#ifdef SLIME_HAVE_SDL
#include "app/desktop.h"
#endif

namespace app {

std::string defaultPrefsPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::filesystem::path dir = xdg && *xdg ? std::filesystem::path(xdg) : std::filesystem::path(home ? home : ".") / ".local/share";
    dir /= "slime";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return (dir / "settings.txt").string();
}

SessionOptions sessionOptions(const Options& o, bool headless) {
    SessionOptions s;
    std::error_code ec;
    if (o.prefsGiven && std::filesystem::is_directory(o.prefsFile, ec))
        throw std::runtime_error(o.prefsFile + ": is a folder, not a settings file");
    if (!o.profileFile.empty()) s.profile = platform::DeviceProfile::load(o.profileFile);
    // Headless runs start from a fresh, empty settings store unless a file is named.
    s.prefsPath = o.prefsGiven ? o.prefsFile : (headless ? "" : defaultPrefsPath());
    s.fps = o.fps;
    s.seed = o.seed;
    s.traceTouches = o.traceTouches;
    s.quiet = o.quiet;
    s.scenesDir = dataDirs().scenes;
    s.assetsDir = dataDirs().assets;
    return s;
}

/// Starts at --scene (or the build list's first); false with one line when that scene cannot load.
static bool startScene(Session& session, const Options& o) {
    try {
        session.start(o.scene);
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "slime: %s%s\n", o.scene.empty() ? "" : ("--scene " + o.scene + ": ").c_str(), e.what());
        return false;
    }
}

/// Plays the script; with --seconds, stops after that much game time if it has not ended.
static void playBounded(Session& session, const std::vector<PlayCommand>& script, const Options& o) {
    PlayScriptPlayer player(session);
    if (!o.secondsGiven) return player.run(script);
    const long limit = std::lround(o.seconds * o.fps);
    long frames = 0;
    player.begin(script);
    while (player.advance()) {
        if (frames == limit) {
            std::fprintf(stderr, "slime: stopped after %g s (--seconds), before the end of %s\n", o.seconds, o.playFile.c_str());
            return;
        }
        player.stepFrame();
        ++frames;
    }
}

int runHeadless(const Options& o) {
    std::FILE* traceFile = nullptr;
    std::vector<PlayCommand> script;
    SessionOptions so;
    try {
        so = sessionOptions(o, true);
        if (!o.playFile.empty()) script = loadPlayScript(o.playFile);
        applyScriptSetup(script, so, o.seedGiven, !o.profileFile.empty());
    } catch (const PlayError& e) {
        std::fprintf(stderr, "slime: %s\n", playErrorLine(e, o.playFile).c_str());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "slime: %s\n", e.what());
        return 2;
    }
    if (o.traceFile == "-") {
        traceFile = stdout;
    } else if (!o.traceFile.empty()) {
        traceFile = std::fopen(o.traceFile.c_str(), "w");
        if (!traceFile) {
            std::fprintf(stderr, "slime: cannot write the trace to %s\n", o.traceFile.c_str());
            return 2;
        }
    }
    so.traceSink = traceFile;
    so.keepTraceLines = false;
    int code = 0;
    if (o.monkey) {
        code = runMonkeyCommand(o, so);
    } else try {
        Session session(so);
        if (!startScene(session, o)) code = 2;
        else if (script.empty() && o.playFile.empty()) session.run(o.seconds);
        else playBounded(session, script, o);
    } catch (const PlayError& e) {
        std::fprintf(stderr, "slime: %s\n", playErrorLine(e, o.playFile).c_str());
        code = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "slime: %s\n", e.what());
        code = 1;
    }
    if (traceFile && traceFile != stdout) std::fclose(traceFile);
    else if (traceFile) std::fflush(traceFile);
    return code;
}

int runMain(int argc, char** argv) {
    Options o;
    try {
        o = parseOptions(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "slime: %s\n%s", e.what(), usageHint());
        return 2;
    }
    if (o.help || o.version) {
        std::fputs(o.help ? usageText() : versionText(), stdout);
        return 0;
    }
    if (o.headless) {
        if (const char* option = desktopOnlyOption(o)) {
            std::fprintf(stderr, "slime: %s is for the desktop window; it does nothing with --headless\n", option);
            return 2;
        }
        return runHeadless(o);
    }
#ifdef SLIME_HAVE_SDL
    return runDesktop(o);
#else
    std::fprintf(stderr, "slime: this build has no desktop backend; run with --headless (see --help)\n");
    return 2;
#endif
}

}  // namespace app
