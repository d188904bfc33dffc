/*
 * Caps live time steps, keeps a script's frame debt within its limit, and sums up frame times from
 * a sorted copy.
 */
#include "app/frame_pacing.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace app {

double liveFrameSeconds(double elapsed) { return std::min(elapsed, 0.1); }

ScriptPacer::ScriptPacer(double fps, double speed)
    : perSecond_(fps * speed), cap_(std::max(2.0, std::ceil(speed * 3))) {}

void ScriptPacer::elapse(double seconds) { owed_ = std::min(owed_ + seconds * perSecond_, cap_); }

FrameTimes summarizeFrameTimes(std::vector<float> t) {
    if (t.empty()) return {};
    std::sort(t.begin(), t.end());
    auto pct = [&](double p) {
        // Rounds to the nearest index: 5 samples at p = 0.99 give 3.96 + 0.5, so index 4.
        return t[std::min(t.size() - 1, static_cast<std::size_t>(p * static_cast<double>(t.size() - 1) + 0.5))];
    };
    return {pct(0.5), pct(0.99), t.back()};
}

}  // namespace app
