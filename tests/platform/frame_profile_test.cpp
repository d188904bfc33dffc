// The frame profile: each phase of Engine::frame timed where it runs, summed over the frames, and
// the games of one run added up.
#include "platform/core/frame_profile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "support/fixture.h"

namespace {

using platform::FramePhase;

/// An update that takes a known while: its time must land in the update phase.
struct SlowUpdate : platform::Script {
    void update() override { std::this_thread::sleep_for(std::chrono::milliseconds(3)); }
};

class FrameProfileTest : public testing_support::EngineFixture {};

TEST_F(FrameProfileTest, AScriptsUpdateIsTimedInTheUpdatePhaseOfEveryFrame) {
    make("Slow").addScript<SlowUpdate>();
    const platform::FrameProfile before = engine.profile();
    for (int i = 0; i < 4; ++i) step();
    const platform::FrameProfile& p = engine.profile();
    const auto update = static_cast<std::size_t>(FramePhase::Update);
    EXPECT_EQ(p.frames - before.frames, 4);
    EXPECT_GE(p.last[update], 0.003);
    EXPECT_GE(p.total[update] - before.total[update], 4 * 0.003);
    EXPECT_GE(p.worst[update], p.last[update]);
    // The other phases have no such work: together far less than the update's.
    double others = 0;
    for (std::size_t i = 0; i < p.last.size(); ++i)
        if (i != update) others += p.last[i];
    EXPECT_LT(others, p.last[update]);
    EXPECT_NEAR(p.lastFrame(), others + p.last[update], 1e-12);
}

TEST(FrameProfile, GamesAddUpAndThePrintedTableNamesEveryPhase) {
    platform::FrameProfile a, b;
    a.frames = 10;
    a.add(FramePhase::Physics, 0.002);
    a.add(FramePhase::Physics, 0.001);
    b.frames = 30;
    b.add(FramePhase::Physics, 0.004);
    b.add(FramePhase::Render, 0.001);
    a.merge(b);
    const auto physics = static_cast<std::size_t>(FramePhase::Physics);
    EXPECT_EQ(a.frames, 40);
    EXPECT_DOUBLE_EQ(a.total[physics], 0.007);
    EXPECT_DOUBLE_EQ(a.worst[physics], 0.004);
    EXPECT_DOUBLE_EQ(a.totalTime(), 0.008);

    char buffer[2048] = {};
    std::FILE* out = fmemopen(buffer, sizeof buffer - 1, "w");
    ASSERT_NE(out, nullptr);
    a.print(out, "> ");
    std::fclose(out);
    const std::string text = buffer;
    EXPECT_NE(text.find("over 40 frames"), std::string::npos) << text;
    for (int i = 0; i < platform::kFramePhases; ++i)
        EXPECT_NE(text.find(platform::framePhaseName(static_cast<FramePhase>(i))), std::string::npos) << text;
    // Physics: 7 ms over 40 frames is 0.175 ms a frame, 87.5 % of the time.
    EXPECT_NE(text.find("0.1750"), std::string::npos) << text;
    EXPECT_NE(text.find("87.5%"), std::string::npos) << text;
}

}  // namespace
