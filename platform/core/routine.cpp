/*
 * Runs coroutines and timed tasks on a scaled and a real clock. start() puts a coroutine in a slot
 * and resumes it at once; later wake-ups are queued by resumeAfter() or resumeNextFrame() and
 * carried out by runDue(). Each wake-up carries the slot's generation, which finish() raises, so
 * one meant for an ended routine does nothing. Timed tasks wait in one heap per clock, earliest
 * due first.
 */
#include "platform/core/routine.h"

#include <algorithm>
#include <functional>

namespace platform {

// A coroutine handle does not free its frame, so routines still suspended must be destroyed by
// hand.
Scheduler::~Scheduler() {
    for (Slot& s : slots_)
        if (s.inUse && s.handle) s.handle.destroy();
}

RoutineId Scheduler::start(Routine routine, Script* owner) {
    // The scheduler takes over the frame here and destroys it in finish() or the destructor. An
    // empty routine yields a default id.
    Routine::Handle h = routine.release();
    if (!h) return {};
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
    }
    Slot& s = slots_[slot];
    s.handle = h;
    s.owner = owner;
    s.inUse = true;
    ++live_;
    // Set before the first resume, so the body can already reach its scheduler and slot.
    h.promise().scheduler = this;
    h.promise().slot = slot;
    // Taken before resuming, because a routine that ends at once raises the generation; the
    // returned id then correctly reads as not running.
    RoutineId id{slot, s.generation};
    resume(slot, s.generation);
    return id;
}

void Scheduler::resume(std::uint32_t slot, std::uint32_t generation) {
    if (slot >= slots_.size()) return;
    Slot& s = slots_[slot];
    if (!s.inUse || s.generation != generation) return;
    Routine::Handle h = s.handle;
    h.resume();
    // The slot vector may have grown during the resume; look it up again.
    if (slots_[slot].inUse && slots_[slot].generation == generation && h.done()) finish(slot);
}

// Clears the slot before destroying the frame: destructors of the routine's locals may call back
// into the scheduler and must find it consistent.
void Scheduler::finish(std::uint32_t slot) {
    Slot& s = slots_[slot];
    if (!s.inUse) return;
    Routine::Handle h = s.handle;
    s.handle = {};
    s.inUse = false;
    s.owner = nullptr;
    ++s.generation;
    --live_;
    freeSlots_.push_back(slot);
    if (h) h.destroy();
}

void Scheduler::stop(RoutineId id) {
    if (id.slot < slots_.size() && slots_[id.slot].inUse && slots_[id.slot].generation == id.generation)
        finish(id.slot);
}

void Scheduler::stopAll(const Script* owner) {
    if (live_ == 0) return;
    // Goes by index and rereads the size, since finish() can run code that adds slots. A null
    // owner matches routines started without one.
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].inUse && slots_[i].owner == owner) finish(i);
}

bool Scheduler::running(RoutineId id) const {
    return id.slot < slots_.size() && slots_[id.slot].inUse && slots_[id.slot].generation == id.generation;
}

// Heap entries hold only this index, so reordering the heap does not move the tasks themselves.
std::uint32_t Scheduler::storeTask(Task t) {
    std::uint32_t i;
    if (!freeTasks_.empty()) {
        i = freeTasks_.back();
        freeTasks_.pop_back();
        tasks_[i] = std::move(t);
    } else {
        i = static_cast<std::uint32_t>(tasks_.size());
        tasks_.push_back(std::move(t));
    }
    return i;
}

void Scheduler::push(Clock clock, double due, Task t) {
    // A zero-length wait started by a task being run waits for the next frame, so a routine that
    // loops on `waitSeconds(0)` cannot hold the frame for ever.
    if (draining_ && due <= drainingDue_ + kTimeEpsilon) {
        deferred_.push_back({clock, due, std::move(t)});
        return;
    }
    // A task due later than the one being run enters its heap even in mid-drain, and still runs
    // this frame if that heap is not yet done and its time has come.
    auto& heap = clock == Clock::Scaled ? heap_ : realHeap_;
    heap.push_back({due, seq_++, storeTask(std::move(t))});
    std::push_heap(heap.begin(), heap.end(), std::greater<>{});
}

void Scheduler::after(double seconds, Clock clock, Task task) {
    double from = clock == Clock::Scaled ? time_.scaledStart() : time_.realStart();
    push(clock, from + seconds, std::move(task));
}

void Scheduler::atNextFrame(Task task) { frameTasks_.emplace_back(time_.frameCount(), std::move(task)); }

void Scheduler::resumeAfter(std::uint32_t slot, double seconds, Clock clock) {
    // Captured now: if the routine in slot 2, generation 4, is stopped and the slot reused as
    // generation 5, this wake-up finds 5 and is ignored.
    std::uint32_t gen = slots_[slot].generation;
    after(seconds, clock, [this, slot, gen] { resume(slot, gen); });
}

void Scheduler::resumeNextFrame(std::uint32_t slot) { nextFrame_.emplace_back(slot, slots_[slot].generation); }

void Scheduler::runDue() {
    // Routines that asked for the next frame resume first, in the order they asked.
    nextFrameRunning_.swap(nextFrame_);
    // Walks the swapped-out list, so a routine that asks for the next frame again lands in
    // `nextFrame_` and is not resumed twice here.
    for (auto [slot, gen] : nextFrameRunning_) resume(slot, gen);
    nextFrameRunning_.clear();

    // Tasks queued in an earlier frame; those queued now (or by these) wait for the next one.
    if (!frameTasks_.empty()) {
        frameTasksRunning_.swap(frameTasks_);
        for (auto& [queuedIn, task] : frameTasksRunning_) {
            // A task queued in frame 7 before this call goes back with its number 7 and runs in
            // frame 8.
            if (queuedIn < time_.frameCount()) task();
            else frameTasks_.emplace_back(queuedIn, std::move(task));
        }
        frameTasksRunning_.clear();
    }

    auto drain = [this](std::vector<Entry>& heap, Clock clock, double now) {
        while (!heap.empty() && heap.front().due <= now + kTimeEpsilon) {
            std::pop_heap(heap.begin(), heap.end(), std::greater<>{});
            Entry e = heap.back();
            heap.pop_back();
            // Moved out and its index freed before it runs, because the task may queue others that
            // reuse the index or grow `tasks_`.
            Task task = std::move(tasks_[e.task]);
            freeTasks_.push_back(e.task);
            drainingDue_ = e.due;
            if (clock == Clock::Scaled) {
                // Lasts for this one task and carries the time it was due, not the frame's current
                // time.
                Time::ScaledCause cause(time_, e.due);
                task();
            } else {
                Time::RealCause cause(time_, e.due);
                task();
            }
        }
    };
    // Real-time waits first: they are the ones that run while play is paused.
    draining_ = true;
    drain(realHeap_, Clock::Real, time_.realTime());
    drain(heap_, Clock::Scaled, time_.scaledTime());
    // Must be cleared before the pushes below, or push() would defer the same tasks again.
    draining_ = false;
    auto deferred = std::move(deferred_);
    deferred_.clear();
    for (auto& d : deferred) push(d.clock, d.due, std::move(d.task));
    deferred.clear();
    // Hands the emptied vector back so its storage is reused next frame.
    deferred_ = std::move(deferred);
}

}  // namespace platform
