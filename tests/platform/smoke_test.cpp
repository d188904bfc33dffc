/*
 * Runs one frame without a scene and expects it counted.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"

TEST(EngineSmoke, RunsAFrameWithNoScene) {
    platform::Engine e({});
    e.frame(1.0 / 60);
    EXPECT_EQ(e.time().frameCount(), 1u);
}
