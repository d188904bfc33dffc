#pragma once
// The game in a desktop window (docs/desktop.md): live play with mouse, touch and keys, or a
// play script shown in the window at real speed or faster; screenshots and frame statistics.
#include "app/options.h"

namespace app {

/// Runs the desktop game; returns the exit code (3 when no window can be opened).
int runDesktop(const Options& o);

}  // namespace app
