#pragma once
// The engine's frame profile as benchmark counters: the mean microseconds a frame of each phase
// over the frames measured, so a benchmark says where its frame time goes.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/frame_profile.h"

namespace bench {

inline void reportPhases(benchmark::State& state, const platform::FrameProfile& before,
                         const platform::FrameProfile& after) {
    const long frames = after.frames - before.frames;
    if (frames <= 0) return;
    for (int i = 0; i < platform::kFramePhases; ++i) {
        std::string name = platform::framePhaseName(static_cast<platform::FramePhase>(i));
        for (char& c : name)
            if (c == ' ') c = '_';
        state.counters[name + "_us"] = (after.total[i] - before.total[i]) / static_cast<double>(frames) * 1e6;
    }
}

}  // namespace bench
