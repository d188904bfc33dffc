#pragma once
// Where a frame's time goes: Engine::frame times each of its nine phases (engine.cpp), the last
// frame's and summed over every frame since the engine started, as a physics engine's step
// profile does. `--stats` prints it and the benchmarks report it.
#include <array>
#include <chrono>
#include <cstdio>

namespace platform {

enum class FramePhase { Input, Start, Physics, Pointer, Update, Due, Tweens, EndOfFrame, Render };
inline constexpr int kFramePhases = 9;

/// "input", "start", "physics", ... as the frame's order in docs/architecture.md names them.
const char* framePhaseName(FramePhase p);

struct FrameProfile {
    std::array<double, kFramePhases> last{};   ///< seconds of each phase in the last frame
    std::array<double, kFramePhases> total{};  ///< seconds of each phase over every frame
    std::array<double, kFramePhases> worst{};  ///< the longest single time of each phase
    long frames = 0;

    double lastFrame() const;
    double totalTime() const;
    void add(FramePhase p, double seconds) {
        auto i = static_cast<std::size_t>(p);
        last[i] = seconds;
        total[i] += seconds;
        if (seconds > worst[i]) worst[i] = seconds;
    }
    /// Adds another engine's frames (the games of one run, one after another).
    void merge(const FrameProfile& other);
    /// A table, one line a phase: mean and worst milliseconds a frame, and its share of the time.
    void print(std::FILE* out, const char* prefix) const;
};

/// Times one phase of a frame while it lives. The browser build times nothing: nothing there
/// reads the profile, and a clock read costs a call out to the page.
#ifdef __EMSCRIPTEN__
class PhaseTimer {
public:
    PhaseTimer(FrameProfile&, FramePhase) {}
};
#else
class PhaseTimer {
public:
    PhaseTimer(FrameProfile& profile, FramePhase phase) : profile_(profile), phase_(phase), start_(Clock::now()) {}
    ~PhaseTimer() { profile_.add(phase_, std::chrono::duration<double>(Clock::now() - start_).count()); }
    PhaseTimer(const PhaseTimer&) = delete;
    PhaseTimer& operator=(const PhaseTimer&) = delete;

private:
    using Clock = std::chrono::steady_clock;
    FrameProfile& profile_;
    FramePhase phase_;
    Clock::time_point start_;
};
#endif

}  // namespace platform
