#include "app/run_plan.h"

#include <utility>

#include "app/data_dirs.h"
#include "app/launch_seed.h"
#include "app/runner.h"
#include "app/slime_styles.h"

namespace app {

RunPlan::RunPlan(RunPlan&& other) noexcept
    : games(std::move(other.games)), trace(std::exchange(other.trace, nullptr)) {}

RunPlan::~RunPlan() {
    if (trace && trace != stdout) std::fclose(trace);
    else if (trace) std::fflush(trace);
}

namespace {

/// Why a run cannot start: the one line to print after "slime: ".
struct RunSetupError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

RunPlan readPlan(const Options& o, bool headless) {
    RunPlan plan;
    std::vector<std::string> paths;
    if (!o.autoplay.empty()) {
        std::vector<std::string> styles = o.autoplay == "all" ? slimeStyles() : std::vector<std::string>{o.autoplay};
        for (const std::string& style : styles) paths.push_back(slimeStylePlay(dataDirs().plays, style));
    } else if (!o.playFile.empty()) {
        paths.push_back(o.playFile);
    }
    const bool scripted = !paths.empty();
    SessionOptions base;
    std::string current = paths.empty() ? o.playFile : paths.front();
    try {
        // Scripts first: a bad line is reported before anything else is opened.
        for (const std::string& path : paths) {
            current = path;
            PlannedGame g;
            g.scripted = true;
            g.script = path;
            g.commands = loadPlayScript(path);
            plan.games.push_back(std::move(g));
        }
        base = sessionOptions(o, headless || scripted || !o.recordFile.empty());
        base.loadSamples = !headless;
        // A live game in a window takes a fresh seed unless one is given; the rest replay.
        if (!headless) base.seed = launchSeed(o.seedGiven, base.seed, !scripted);
        if (!scripted) plan.games.push_back({false, "", {}, base, o.profileFile});
        for (PlannedGame& g : plan.games) {
            if (!g.scripted) continue;
            current = g.script;
            g.options = base;
            // Each script's own set-up lines (seed, profile, screen), where the command line gives none.
            applyScriptSetup(g.commands, g.options, o.seedGiven, !o.profileFile.empty());
            g.profileFile = o.profileFile.empty() ? scriptProfileFile(g.commands) : o.profileFile;
        }
    } catch (const PlayError& e) {
        throw RunSetupError(playErrorLine(e, current));
    } catch (const std::exception& e) {
        throw RunSetupError(e.what());
    }
    if (o.traceFile == "-") {
        plan.trace = stdout;
    } else if (!o.traceFile.empty()) {
        plan.trace = std::fopen(o.traceFile.c_str(), "w");
        if (!plan.trace) throw RunSetupError("cannot write the trace to " + o.traceFile);
    }
    for (PlannedGame& g : plan.games) {
        g.options.traceSink = plan.trace;
        g.options.keepTraceLines = false;
    }
    return plan;
}

}  // namespace

std::optional<RunPlan> planRun(const Options& o, bool headless) {
    try {
        return readPlan(o, headless);
    } catch (const RunSetupError& e) {
        std::fprintf(stderr, "slime: %s\n", e.what());
        return std::nullopt;
    }
}

}  // namespace app
