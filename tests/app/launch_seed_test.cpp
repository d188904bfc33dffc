// The run's seed: fresh from the system for a live game, as given everywhere else, so the
// grown-up gate differs from launch to launch but a seeded or recorded run replays exactly.
#include <gtest/gtest.h>

#include "app/launch_seed.h"
#include "app/session.h"
#include "platform/kit/parental_gate.h"

namespace {

/// The gate's first question and key layout in a fresh session run with `seed`.
std::string firstGate(std::uint64_t seed) {
    app::SessionOptions o;
    o.echoLogs = false;
    o.seed = seed;
    app::Session s(o);
    platform::ParentalGate& gate = s.engine().parentalGate();
    gate.ask("market://details?id=x", {});
    std::string out = gate.question() + ":";
    for (int d : gate.buttonOrder()) out += std::to_string(d);
    return out;
}

TEST(LaunchSeed, TheGateDiffersAcrossTwoLiveLaunches) {
    std::uint64_t a = app::launchSeed(false, 1, true), b = app::launchSeed(false, 1, true);
    EXPECT_NE(a, b);
    EXPECT_NE(firstGate(a), firstGate(b));
}

TEST(LaunchSeed, AGivenSeedOrAScriptedRunRulesAndTheGateIsTheSameEachTime) {
    struct Case {
        const char* name;
        bool given, live;
    };
    for (const Case& c : {Case{"seeded live game", true, true}, Case{"seeded headless run", true, false},
                          Case{"headless run or replay without a seed", false, false}}) {
        SCOPED_TRACE(c.name);
        std::uint64_t a = app::launchSeed(c.given, 42, c.live), b = app::launchSeed(c.given, 42, c.live);
        EXPECT_EQ(a, 42u);
        EXPECT_EQ(b, 42u);
        EXPECT_EQ(firstGate(a), firstGate(b));
    }
}

}  // namespace
