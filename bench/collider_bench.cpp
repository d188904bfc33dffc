// Collider-count benchmark: whole engine frames with N moving box colliders (10 to 10,000), to
// show whether a frame's cost per collider stays flat as scenes grow.
// Run: build/bench/slime_bench --benchmark_filter=Colliders
#include <benchmark/benchmark.h>

#include <string>

#include "phase_counters.h"
#include "platform/core/engine.h"
#include "platform/core/scene_loader.h"

using namespace platform;

namespace {

/// A scene of `count` sprites with box colliders on dynamic bodies (as the game's tools have).
/// Pairs: overlapping pairs spread over a grid, so every collider touches exactly one other whatever
/// the count, and the cost per collider compares like with like from 10 to 10,000. Crowd: a grid of
/// rows of 100 that touch their neighbours, so a collider's contacts grow from 2 (one row) to 8.
std::string collidersScene(int count, bool crowd) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < count; ++i) {
        const int pair = i / 2;
        float x = crowd ? float(i % 100) * 0.2f : float(pair % 100) * 0.6f + float(i % 2) * 0.2f;
        float y = crowd ? float(i / 100) * 0.2f : float(pair / 100) * 0.6f;
        text += std::string(i ? "," : "") + R"({"name": "C)" + std::to_string(i) + R"(", "position": [)" +
                std::to_string(x) + "," + std::to_string(y) +
                R"(, 0], "sprite": {"sprite": "dot", "order": 2}, "collider": "sprite", "body": "dynamic"})";
    }
    return text + "]}";
}

/// Whole frames (input to end of frame) while every collider moves a little each frame.
void BM_CollidersMovingFrame(benchmark::State& state) {
    const int count = int(state.range(0));
    Engine e({});
    e.trace().setEchoLogs(false);
    e.assets().defineSprite("dot", 25, 25);
    e.setActiveScene(loadSceneText(e, "Colliders", collidersScene(count, state.range(1) != 0), "Colliders.json"));
    std::vector<GameObject*> movers;
    for (const auto& root : e.activeScene()->roots()) movers.push_back(root.get());
    e.frame(1.0 / 60);
    long frame = 0;
    const FrameProfile phases = e.profile();
    for (auto _ : state) {
        const float dx = (frame++ % 2) ? 0.01f : -0.01f;
        for (GameObject* o : movers) {
            Vec3 p = o->localPosition();
            o->setLocalPosition({p.x + dx, p.y, p.z});
        }
        e.frame(1.0 / 60);
    }
    bench::reportPhases(state, phases, e.profile());
    state.counters["per_collider"] = benchmark::Counter(double(state.iterations()) * count,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                        benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_CollidersMovingFrame)
    ->ArgsProduct({{10, 100, 1000, 3000, 10000}, {0, 1}})
    ->ArgNames({"colliders", "crowd"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
