#pragma once
// main(): reads the command line, picks the backend and runs the game.
#include "app/options.h"
#include "app/session.h"

namespace app {

int runMain(int argc, char** argv);
/// Session options from the command line (profile, prefs, trace); throws on bad files.
SessionOptions sessionOptions(const Options& o, bool headless);
/// Where the desktop keeps its settings when no --prefs is given (the folder is made).
std::string defaultPrefsPath();
/// Runs headless; returns the exit code.
int runHeadless(const Options& o);

}  // namespace app
