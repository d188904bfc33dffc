/*
 * Names the phases, merges profiles and prints the table; times are kept in seconds and indexed by
 * the phase's enum value.
 */
#include "platform/core/frame_profile.h"

#include <numeric>

namespace platform {

const char* framePhaseName(FramePhase p) {
    // The order must match FramePhase, since the enum value is the index.
    static const char* const names[kFramePhases] = {"input",     "start",  "physics",      "pointer", "update",
                                                    "due calls", "tweens", "end of frame", "render"};
    return names[static_cast<int>(p)];
}

double FrameProfile::lastFrame() const { return std::accumulate(last.begin(), last.end(), 0.0); }

double FrameProfile::totalTime() const { return std::accumulate(total.begin(), total.end(), 0.0); }

void FrameProfile::merge(const FrameProfile& other) {
    for (int i = 0; i < kFramePhases; ++i) {
        total[i] += other.total[i];
        if (other.worst[i] > worst[i]) worst[i] = other.worst[i];
    }
    // Totals add up and worsts take the maximum, but the last frame is the other's, so merge in
    // running order.
    last = other.last;
    frames += other.frames;
}

void FrameProfile::print(std::FILE* out, const char* prefix) const {
    const double all = totalTime();
    std::fprintf(out, "%sframe phases over %ld frames: %-12s %9s %9s %6s\n", prefix, frames, "", "mean ms", "worst ms",
                 "share");
    for (int i = 0; i < kFramePhases; ++i) {
        // Seconds become milliseconds a frame: 0.5 s over 100 frames gives 5, and no frames gives
        // 0.
        const double mean = frames > 0 ? total[i] / static_cast<double>(frames) * 1000 : 0;
        std::fprintf(out, "%s  %-12s %9.4f %9.3f %5.1f%%\n", prefix, framePhaseName(static_cast<FramePhase>(i)), mean,
                     worst[i] * 1000, all > 0 ? 100 * total[i] / all : 0);
    }
}

}  // namespace platform
