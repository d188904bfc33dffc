#pragma once
// How the simulated SDKs answer: later, on the main thread, on the real clock (an SDK keeps its
// own time, so a game paused by time scale 0 still gets its loads and closes).
#include <functional>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/trace.h"

namespace platform::ads {

/// Runs `fn` after `seconds` of real time; anything shorter than a millisecond waits for the
/// next frame, so an answer never comes inside the call that asked for it and a retry loop
/// can never spin within one frame.
inline void deliverAfter(Engine& engine, double seconds, std::function<void()> fn) {
    auto box = std::make_shared<std::function<void()>>(std::move(fn));
    auto task = [box] { (*box)(); };
    if (seconds <= 0.001) engine.scheduler().atNextFrame(task);
    else engine.scheduler().after(seconds, Clock::Real, task);
}

/// One `ad` trace line: network, format, event and, where there is one, the unit or placement.
inline void adTrace(const std::string& words) { trace("ad", words); }

}  // namespace platform::ads
