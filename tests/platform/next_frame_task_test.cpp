// Scheduler::atNextFrame: a task runs in the frame after the one that queued it, whichever phase
// queued it, and a task it queues waits for the frame after that.
#include "platform/core/routine.h"
#include "support/fixture.h"

namespace {

using testing_support::EngineFixture;

class NextFrameTaskTest : public EngineFixture {};

TEST_F(NextFrameTaskTest, ATaskRunsOneFrameLaterWhereverItWasQueued) {
    struct Queuer : platform::Script {
        std::vector<std::pair<unsigned long, unsigned long>>* out = nullptr;  // queued in, ran in
        void queue() {
            auto* o = out;
            unsigned long now = engine().time().frameCount();
            engine().scheduler().atNextFrame(
                [o, now] { o->emplace_back(now, platform::Engine::current().time().frameCount()); });
        }
        void start() override { queue(); }  // phase 2
        void update() override {            // phase 5, twice
            if (engine().time().frameCount() <= 2) queue();
        }
    };
    std::vector<std::pair<unsigned long, unsigned long>> ran;
    make("Q").addScript<Queuer>()->out = &ran;
    // From phase 6 itself, and a chain: a task that queues the next.
    engine.scheduler().after(0.05, platform::Clock::Real, [&ran, this] {
        unsigned long now = engine.time().frameCount();
        engine.scheduler().atNextFrame([&ran, now, this] {
            ran.emplace_back(now, engine.time().frameCount());
            unsigned long again = engine.time().frameCount();
            engine.scheduler().atNextFrame(
                [&ran, again, this] { ran.emplace_back(again, engine.time().frameCount()); });
        });
    });
    run(0.2);
    ASSERT_EQ(ran.size(), 5u);
    for (auto [queued, at] : ran) EXPECT_EQ(at, queued + 1) << "queued in frame " << queued;
    EXPECT_EQ(engine.scheduler().pendingTasks(), 0u);
}

}  // namespace
