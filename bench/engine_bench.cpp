// Engine benchmarks: tween updates, tween starts, routine resumes, scene loads.
// Run: build/bench/slime_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "alloc_counter.h"

#include "platform/core/engine.h"
#include "platform/core/scene_loader.h"
#include "platform/core/script.h"

using namespace platform;

namespace {

/// One frame to settle, then the measured frames (1/60 s of scaled time, one tween update each);
/// reports range(0) items a frame and the allocations per frame.
void runTweenFrames(benchmark::State& state, Engine& e) {
    e.time().advance(1.0 / 60);
    e.tweens().update();
    std::size_t before = bench::allocations.load();
    for (auto _ : state) {
        e.time().advance(1.0 / 60);
        e.tweens().update();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["allocs_per_frame"] = double(bench::allocations.load() - before) / double(state.iterations());
}

/// Float tweens: `live` of them updated once a frame (the frame advances 1/60 s of scaled time).
void BM_FloatTweensUpdate(benchmark::State& state) {
    Engine e({});
    std::vector<float> values(static_cast<std::size_t>(state.range(0)));
    e.tweens().reserve(values.size() * 2);
    for (auto& v : values) e.tweens().tweenFloat(&v, 1.0f, 1e6f, Ease::OutQuad);
    runTweenFrames(state, e);
}
BENCHMARK(BM_FloatTweensUpdate)->Arg(1000)->Arg(10000)->Arg(64 * 1024)->Arg(100000)->Unit(benchmark::kMicrosecond);

/// Local-move tweens on scene objects.
void BM_LocalMoveTweensUpdate(benchmark::State& state) {
    Engine e({});
    Scene& scene = e.setActiveScene(std::make_unique<Scene>("Bench"));
    std::vector<std::shared_ptr<GameObject>> objs;
    for (int i = 0; i < state.range(0); ++i) objs.push_back(scene.createRoot("o"));
    for (auto& o : objs) e.tweens().chain().localMove(o.get(), {5, 5, 0}, 1e6f, Ease::Linear);
    runTweenFrames(state, e);
}
BENCHMARK(BM_LocalMoveTweensUpdate)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

/// Starting and finishing one-row chains in steady state (pooled rows, reused tween storage).
void BM_TweenStart(benchmark::State& state) {
    Engine e({});
    Scene& scene = e.setActiveScene(std::make_unique<Scene>("Bench"));
    auto o = scene.createRoot("o");
    for (int warm = 0; warm < 16; ++warm) {
        e.tweens().chain().localMove(o.get(), {1, 0, 0}, 0.0f, Ease::Linear);
        e.tweens().update();
    }
    std::size_t before = bench::allocations.load();
    for (auto _ : state) {
        e.tweens().chain().localMove(o.get(), {1, 0, 0}, 0.0f, Ease::Linear);
        e.tweens().update();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs_per_start"] = double(bench::allocations.load() - before) / double(state.iterations());
}
BENCHMARK(BM_TweenStart);

struct Looper : Script {
    long resumes = 0;
    Routine spin() {
        for (;;) {
            co_await nextFrame();
            ++resumes;
        }
    }
    Routine waits() {
        for (;;) {
            co_await waitSeconds(0);
            ++resumes;
        }
    }
};

/// Timed routine resumes: 1000 routines each resumed once a "frame".
void BM_RoutineResumes(benchmark::State& state) {
    Engine e({});
    Scene& scene = e.setActiveScene(std::make_unique<Scene>("Bench"));
    auto o = scene.createRoot("o");
    auto* s = o->addScript<Looper>();
    for (int i = 0; i < 1000; ++i) s->startRoutine(state.range(0) ? s->waits() : s->spin());
    for (auto _ : state) {
        e.time().advance(1.0 / 60);
        e.scheduler().runDue();
    }
    state.SetItemsProcessed(s->resumes);
}
BENCHMARK(BM_RoutineResumes)->Arg(0)->Arg(1)->ArgNames({"timed"});

/// Loading each scene of the build list (images are not decoded by the loader).
void BM_SceneLoad(benchmark::State& state, std::string name) {
    Engine e({SLIME_SCENES_DIR, SLIME_ASSETS_DIR, false});
    e.trace().setEchoLogs(false);
    for (auto _ : state) {
        auto scene = loadSceneFile(e, name);
        benchmark::DoNotOptimize(scene.get());
    }
}

/// A generated scene of 300 objects with sprites, colliders, UI buttons and bindings.
void BM_SceneLoad300Objects(benchmark::State& state) {
    Engine e({});
    e.trace().setEchoLogs(false);
    e.assets().defineSprite("dot", 100, 100);
    std::string text = R"({"objects": [{"name": "Canvas", "rect": {}, "children": [)";
    for (int i = 0; i < 100; ++i)
        text += std::string(i ? "," : "") + R"({"name": "B)" + std::to_string(i) +
                R"(", "position": [10, 20], "rect": {"size": [50, 50]}, "image": "dot", "button": {}})";
    text += "]}";
    for (int i = 0; i < 199; ++i)
        text +=
            R"(, {"name": "O)" + std::to_string(i) +
            R"(", "position": [1, 2, 0], "rotation": 30, "sprite": {"sprite": "dot", "order": 2}, "collider": "sprite", "body": "dynamic"})";
    text += "]}";
    for (auto _ : state) {
        auto scene = loadSceneText(e, "Big", text, "Big.json");
        benchmark::DoNotOptimize(scene.get());
    }
}
BENCHMARK(BM_SceneLoad300Objects)->Unit(benchmark::kMillisecond);

struct RegisterSceneLoads {
    RegisterSceneLoads() {
        for (const auto& name : readBuildList(std::string(SLIME_SCENES_DIR) + "/build.json"))
            benchmark::RegisterBenchmark(("BM_SceneLoad/" + name).c_str(), BM_SceneLoad, name)
                ->Unit(benchmark::kMillisecond);
    }
} registerSceneLoads;

}  // namespace

BENCHMARK_MAIN();
