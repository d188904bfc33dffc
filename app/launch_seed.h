#pragma once
// The run's random seed. A seed that was given (the command line, the page's address, a play
// script's `seed` line) rules, so headless runs, play scripts and recorded sessions replay
// exactly. A live game without one takes a fresh seed from the system's random source: what a
// child could learn by heart from one launch to the next (the grown-up gate's question and key
// layout) differs every time. A recording writes the seed it ran with in its first lines.
#include <cstdint>

namespace app {

std::uint64_t launchSeed(bool given, std::uint64_t seed, bool live);

}  // namespace app
