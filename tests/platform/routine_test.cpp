/*
 * Drives routines and delayed calls frame by frame on the engine fixture and checks when each one
 * resumes. A test script adds a mark with the real time as a routine passes each wait, and the
 * tests read these marks after running the engine for a given time. Routines are started through
 * the script that owns them, which ties their life to the script's object. Scaled and real waits
 * share the frames but follow different clocks, so the time scale can hold one and let the other
 * go on.
 */
#include "platform/core/routine.h"

#include "platform/core/script_registry.h"
#include "support/fixture.h"

using namespace platform;
using testing_support::EngineFixture;

namespace {

struct Waiter : Script {
    std::vector<std::pair<std::string, double>> marks;
    int calls = 0;
    // Real time is stored even for scaled waits, so a mark tells when the resume happened whatever
    // the time scale was.
    void mark(const char* m) { marks.emplace_back(m, engine().time().realTime()); }
    Routine scaled(double s) {
        mark("begin");
        co_await waitSeconds(s);
        mark("scaled");
    }
    Routine real(double s) {
        co_await waitRealSeconds(s);
        mark("real");
    }
    Routine twoWaits() {
        co_await waitSeconds(0.26);
        mark("first");
        co_await waitSeconds(0.26);
        mark("second");
    }
    void Ping() {
        ++calls;
        mark("ping");
    }
};

}  // namespace

// invoke finds an operation by this name.
PLATFORM_SCRIPT(Waiter, t) { t.op("Ping", &Waiter::Ping); }

namespace {

class RoutineTest : public EngineFixture {};

TEST_F(RoutineTest, RunsToItsFirstWaitAtOnceAndResumesWhenDue) {
    auto* w = make("W").addScript<Waiter>();
    step();
    w->startRoutine(w->scaled(1.0));
    ASSERT_EQ(w->marks.size(), 1u);
    run(0.99);
    EXPECT_EQ(w->marks.size(), 1u);
    run(0.05);
    ASSERT_EQ(w->marks.size(), 2u);
    EXPECT_NEAR(w->marks[1].second, 1.0, 1e-6);
}

TEST_F(RoutineTest, SuccessiveWaitsDoNotDrift) {
    auto* w = make("W").addScript<Waiter>();
    step();
    w->startRoutine(w->twoWaits());
    run(1);
    ASSERT_EQ(w->marks.size(), 2u);
    // 0.52 s is 31.2 frames: the second mark lands in frame 32, not 34.
    EXPECT_LT(w->marks[1].second, 0.52 + 1.0 / 60 + 1e-9);
}

TEST_F(RoutineTest, DeactivationAndDestroyStopRoutines) {
    GameObject& a = make("A");
    GameObject& b = make("B");
    auto* wa = a.addScript<Waiter>();
    auto* wb = b.addScript<Waiter>();
    step();
    wa->startRoutine(wa->scaled(0.5));
    wb->startRoutine(wb->scaled(0.5));
    a.setActive(false);
    b.destroy();
    run(1);
    EXPECT_EQ(wa->marks.size(), 1u);
    a.setActive(true);
    run(1);
    EXPECT_EQ(wa->marks.size(), 1u) << "a stopped routine does not come back";
    // wb is not read after the run, because b is destroyed in it; the scheduler's count answers
    // for both routines.
    EXPECT_EQ(engine.scheduler().liveRoutines(), 0u);
}

TEST_F(RoutineTest, TimeScaleZeroFreezesScaledWaitsAndDelayedCallsButNotRealWaits) {
    auto* w = make("W").addScript<Waiter>();
    step();
    w->startRoutine(w->scaled(1));
    w->startRoutine(w->real(1));
    w->invoke("Ping", 1);
    engine.setTimeScale(0);
    run(2);
    EXPECT_EQ(w->calls, 0);
    // One mark is "begin" from scaled, which runs up to its wait at once; real adds nothing before
    // its own wait.
    ASSERT_EQ(w->marks.size(), 2u);
    EXPECT_EQ(w->marks[1].first, "real");
    engine.setTimeScale(1);
    run(1.05);
    EXPECT_EQ(w->calls, 1);
    ASSERT_EQ(w->marks.size(), 4u);
    EXPECT_EQ(w->marks[2].first, "scaled") << "due together: the one started first runs first";
    EXPECT_EQ(w->marks[3].first, "ping");
}

TEST_F(RoutineTest, DelayedCallOfAnUnknownOperationLogsAnError) {
    auto* w = make("W").addScript<Waiter>();
    // The name is looked up during the call: the error is in the trace without a frame being run.
    w->invoke("NoSuchOperation", 0.1);
    EXPECT_TRUE(traced("error Delayed call of an unknown operation: NoSuchOperation"));
}

}  // namespace

namespace {

struct Spinner : platform::Script {
    int laps = 0;
    platform::Routine spin() {
        for (;;) {
            // If a zero wait resumed within the same frame, this loop would keep the frame from
            // ending and run would not return.
            co_await platform::waitSeconds(0);
            ++laps;
        }
    }
};

TEST_F(RoutineTest, AZeroWaitInALoopYieldsToTheNextFrame) {
    auto* s = make("S").addScript<Spinner>();
    step();
    s->startRoutine(s->spin());
    run(0.5);
    EXPECT_EQ(s->laps, 30) << "one lap a frame, not an endless frame";
}

}  // namespace
