#pragma once
// What one decode may cost. Pictures from outside (the feed's icons) are decoded under these
// limits, so no file, however it is made, costs more than a fixed bound of memory and CPU time;
// the game's own sprites use the same readers with the defaults.
#include <atomic>
#include <cstddef>
#include <ctime>

namespace platform::picture {

struct DecodeLimits {
    int maxSide = 16384;                        ///< width and height, each, read from the header
    std::size_t maxMemory = 256u << 20;         ///< the decoder's own allocations, all of them at once
    int maxScans = 0;                           ///< progressive JPEG scans; 0: no limit
    double cpuSeconds = 0;                      ///< CPU time of the decoding thread; 0: no limit
    const std::atomic<bool>* cancel = nullptr;  ///< set by another thread: stop at the next check
};

/// Why a decode stopped. The words are the trace's (docs/promo.md).
enum class DecodeFailure { None, Bad, TooLarge, OverBudget, Cancelled };

const char* failureWord(DecodeFailure f);

/// The running cost of one decode: the CPU time the decoding thread has spent on it and the
/// cancel flag, checked by the readers at every row or scan.
class DecodeClock {
public:
    explicit DecodeClock(const DecodeLimits& limits) : limits_(limits), start_(threadSeconds()) {}
    /// Why the decode must stop now, or None.
    DecodeFailure check() {
        if (limits_.cancel && limits_.cancel->load(std::memory_order_relaxed)) return DecodeFailure::Cancelled;
        // The thread's CPU clock is a system call: read at every 16th check, a few hundred
        // microseconds of decoding apart at most.
        if (limits_.cpuSeconds > 0 && checks_++ % 16 == 0 && threadSeconds() - start_ > limits_.cpuSeconds)
            return DecodeFailure::OverBudget;
        return DecodeFailure::None;
    }

private:
    static double threadSeconds() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
    }
    const DecodeLimits& limits_;
    double start_;
    unsigned checks_ = 0;
};

}  // namespace platform::picture
