#pragma once
// What a run of the command line plays, read once for the headless runner and the desktop window
// alike: the play scripts (one, or every style's with --autoplay), each game's session options
// with its script's set-up lines applied, and the trace file. Bad input is one line, before any
// game starts.
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/play_script.h"
#include "app/session.h"

namespace app {

/// One game of the run: live play when `scripted` is false.
struct PlannedGame {
    bool scripted = false;
    std::string script;  ///< the play script's path
    std::vector<PlayCommand> commands;
    SessionOptions options;
    std::string profileFile;  ///< the profile a recording of this game names ("" none)
};

struct RunPlan {
    RunPlan() = default;
    RunPlan(RunPlan&& other) noexcept;
    RunPlan& operator=(RunPlan&&) = delete;
    ~RunPlan();  ///< closes the trace (stdout is flushed)
    std::vector<PlannedGame> games;
    std::FILE* trace = nullptr;
};

/// Reads what `o` names; nullopt, with the one line that says why on stderr, when it cannot (the
/// run then exits with 2). A headless run, a play script and a recorded session start from fresh
/// settings; live play in a window from the player's own.
std::optional<RunPlan> planRun(const Options& o, bool headless);

}  // namespace app
