#include "app/launch_seed.h"

#include <random>

#include "app/options.h"

namespace app {

std::uint64_t launchSeed(bool given, std::uint64_t seed, bool live) {
    if (given || !live) return seed;
    std::random_device system;
    std::uint64_t fresh = (static_cast<std::uint64_t>(system()) << 32) ^ system();
    return fresh % (kMaxSeed + 1);  // a seed the command line could give back for a replay
}

}  // namespace app
