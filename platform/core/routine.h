#pragma once
// Timed routines: C++20 coroutines owned by the script that starts them, resumed by the
// Scheduler. `co_await waitSeconds(2.8)` waits in scaled time, `waitRealSeconds` in real time,
// `nextFrame()` until the next frame. A routine stops when its object is deactivated or
// destroyed, or its scene unloads.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "platform/core/inline_function.h"
#include "platform/core/time.h"

namespace platform {

class Scheduler;
class Script;

class Routine {
public:
    struct promise_type {
        Scheduler* scheduler = nullptr;
        std::uint32_t slot = 0;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

private:
    Handle h_;
};

enum class Clock { Scaled, Real };

/// Identifies a started routine; stale ids are harmless.
struct RoutineId {
    std::uint32_t slot = 0, generation = 0;
};

/// Runs timed routines and delayed calls in due order, in scaled or real time.
class Scheduler {
public:
    using Task = InlineFunction<void(), 48>;

    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    /// Takes ownership of the routine and runs it up to its first wait, now.
    RoutineId start(Routine routine, Script* owner);
    void stop(RoutineId id);
    /// Stops every routine that `owner` started.
    void stopAll(const Script* owner);
    bool running(RoutineId id) const;

    /// Runs `task` once `seconds` have passed on `clock`, measured from the causing moment.
    void after(double seconds, Clock clock, Task task);
    /// Runs `task` in phase 6 of the next frame (never in the frame that queued it), before the
    /// timed waits that are due then.
    void atNextFrame(Task task);
    /// Resumes a waiting routine after `seconds`.
    void resumeAfter(std::uint32_t slot, double seconds, Clock clock);
    void resumeNextFrame(std::uint32_t slot);
    /// The id of the routine now running in `slot`; awaitables that finish later keep it, so a
    /// routine stopped meanwhile (its slot reused) is never resumed by mistake.
    RoutineId idOf(std::uint32_t slot) const { return {slot, slots_[slot].generation}; }
    /// Resumes that routine in the next run of phase 6, unless it has stopped since.
    void resumeNextFrame(RoutineId id) { nextFrame_.emplace_back(id.slot, id.generation); }

    /// Phase 6 of the frame: everything due at `scaledNow` / `realNow` runs, in due order.
    void runDue();
    std::size_t liveRoutines() const { return live_; }
    std::size_t pendingTasks() const { return heap_.size() + nextFrame_.size() + frameTasks_.size(); }

    explicit Scheduler(Time& time) : time_(time) {}
    const Time& time() const { return time_; }

private:
    struct Slot {
        Routine::Handle handle;
        const Script* owner = nullptr;
        std::uint32_t generation = 1;
        bool inUse = false;
    };
    struct Entry {
        double due;
        std::uint64_t seq;
        std::uint32_t task;  // index into tasks_
        bool operator>(const Entry& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };
    void resume(std::uint32_t slot, std::uint32_t generation);
    void finish(std::uint32_t slot);
    std::uint32_t storeTask(Task t);
    void push(Clock clock, double due, Task t);

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<Task> tasks_;
    std::vector<std::uint32_t> freeTasks_;
    std::vector<Entry> heap_, realHeap_;
    struct Deferred {
        Clock clock;
        double due;
        Task task;
    };
    std::vector<Deferred> deferred_;
    bool draining_ = false;
    double drainingDue_ = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> nextFrame_, nextFrameRunning_;
    std::vector<std::pair<unsigned long, Task>> frameTasks_, frameTasksRunning_;  // frame queued in, task
    std::uint64_t seq_ = 0;
    std::size_t live_ = 0;
    Time& time_;
};

// --- awaitables -----------------------------------------------------------------------------

struct WaitAwaiter {
    double seconds;
    Clock clock;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().scheduler->resumeAfter(h.promise().slot, seconds, clock);
    }
    void await_resume() const noexcept {}
};

struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { h.promise().scheduler->resumeNextFrame(h.promise().slot); }
    void await_resume() const noexcept {}
};

/// Waits `s` seconds of scaled time (frozen while the time scale is 0).
inline WaitAwaiter waitSeconds(double s) { return {s, Clock::Scaled}; }
/// Waits `s` seconds of real time.
inline WaitAwaiter waitRealSeconds(double s) { return {s, Clock::Real}; }
inline NextFrameAwaiter nextFrame() { return {}; }

}  // namespace platform
