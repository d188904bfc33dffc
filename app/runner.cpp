/*
 * Takes the command line to an exit code, by way of help text, a headless run or the desktop
 * window. A headless run asks planRun for its games, and planRun calls back into sessionOptions
 * here for each game's base settings. The resulting options build a Session, which a FrameLoop
 * then drives on a windowless backend.
 */
#include "app/runner.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/data_dirs.h"
#include "app/frame_loop.h"
#include "app/monkey.h"
#include "app/play_script.h"
#include "app/run_plan.h"

#ifdef SLIME_HAVE_SDL
#include "app/desktop.h"
#endif

namespace app {

std::string defaultPrefsPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // An empty XDG_DATA_HOME counts as unset. With HOME=/home/me the result is
    // /home/me/.local/share/slime/settings.txt.
    std::filesystem::path dir =
        xdg && *xdg ? std::filesystem::path(xdg) : std::filesystem::path(home ? home : ".") / ".local/share";
    dir /= "slime";
    std::error_code ec;
    // A failure to make the folder is not reported; the path is returned all the same.
    std::filesystem::create_directories(dir, ec);
    return (dir / "settings.txt").string();
}

// `headless` here means fresh settings: planRun also passes true for a script or a recording in a
// window.
SessionOptions sessionOptions(const Options& o, bool headless) {
    SessionOptions s;
    std::error_code ec;
    // A missing file passes this check, since is_directory is false for it.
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

int runHeadless(const Options& o) {
    // The plan owns the trace file the session writes to, so it must outlive the session.
    std::optional<RunPlan> plan = planRun(o, true);
    if (!plan) return 2;
    // Without a script planRun adds one live game, so the list is never empty.
    PlannedGame& game = plan->games.front();
    if (o.monkey) return runMonkeyCommand(o, game.options);
    try {
        Session session(game.options);
        // A scene that cannot start exits with 2, like bad input; later failures reach the outer
        // catch and exit with 1.
        try {
            session.start(o.scene);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "slime: %s%s\n", o.scene.empty() ? "" : ("--scene " + o.scene + ": ").c_str(),
                         e.what());
            return 2;
        }
        std::unique_ptr<platform::WindowBackend> none = platform::openWindowless();
        none->attach(session.engine());
        // The limit is counted in frames: 2.5 seconds at 60 fps gives 150.
        FrameLoopOptions lo;
        lo.virtualClock = true;
        lo.source = game.scripted ? FrameSource::Script : FrameSource::Live;
        // Without a script the run lasts --seconds; with one, --seconds stops it early.
        if (!game.scripted || o.secondsGiven) lo.maxFrames = std::lround(o.seconds * o.fps);
        FrameLoop loop(session, *none, lo);
        if (game.scripted) loop.play(std::move(game.commands));
        // For live play the limit is the normal end, so only a script cut short is reported, and
        // the exit code stays 0.
        if (loop.runToEnd() == FrameLoop::End::Limit && game.scripted)
            std::fprintf(stderr, "slime: stopped after %g s (--seconds), before the end of %s\n", o.seconds,
                         o.playFile.c_str());
        none->detach();
    } catch (...) {
        std::fprintf(stderr, "slime: %s\n", failureLine(std::current_exception(), o.playFile).c_str());
        return 1;
    }
    return 0;
}

int runMain(int argc, char** argv) {
    Options o;
    try {
        o = parseOptions(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "slime: %s\n%s", e.what(), usageHint());
        return 2;
    }
    // Answered before a backend is chosen, so it works in builds without a desktop.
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
