// Whole-game benchmarks: one headless frame at the busiest moment (stirring with chains piled up)
// and the shipped play scripts as game seconds per CPU second.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "app/play_script.h"
#include "app/session.h"
#include "phase_counters.h"

namespace {

app::SessionOptions quiet() {
    app::SessionOptions o;
    o.echoLogs = false;
    o.keepTraceLines = false;
    return o;
}

/// The making scene with the spoon held down for 3 s: every frame starts another stirring chain.
void BM_StirringFrame(benchmark::State& state) {
    app::Session s(quiet());
    s.start("FirstMakingScene");
    app::PlayScriptPlayer player(s);
    player.run(app::loadPlayScript(std::string(SLIME_PLAYS_DIR) + "/bench/to_stirring.play"));
    for (int i = 0; i < 180; ++i) s.step();
    std::size_t before = bench::allocations.load();
    const platform::FrameProfile phases = s.engine().profile();
    for (auto _ : state) s.step();
    bench::reportPhases(state, phases, s.engine().profile());
    state.counters["live_tweens"] = double(s.engine().tweens().liveTweens());
    state.counters["allocs_per_frame"] = double(bench::allocations.load() - before) / double(state.iterations());
}
BENCHMARK(BM_StirringFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

/// A whole play script from launch; reports game seconds per CPU second.
void BM_PlayScript(benchmark::State& state, std::string script) {
    double game = 0;
    for (auto _ : state) {
        app::Session s(quiet());
        s.start();
        app::PlayScriptPlayer(s).run(app::loadPlayScript(std::string(SLIME_PLAYS_DIR) + "/" + script));
        game += s.engine().time().realTime();
    }
    state.counters["game_s_per_cpu_s"] = benchmark::Counter(game, benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_PlayScript, rainbow, std::string("rainbow.play"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlayScript, pink, std::string("pink.play"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlayScript, blue, std::string("blue.play"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlayScript, all, std::string("all.play"))->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

/// A scene standing still after its start: what the engine itself costs a frame.
void BM_IdleFrame(benchmark::State& state, std::string scene) {
    app::Session s(quiet());
    s.start(scene);
    for (int i = 0; i < 600; ++i) s.step();
    std::size_t before = bench::allocations.load();
    const platform::FrameProfile phases = s.engine().profile();
    for (auto _ : state) s.step();
    bench::reportPhases(state, phases, s.engine().profile());
    state.counters["allocs_per_frame"] = double(bench::allocations.load() - before) / double(state.iterations());
}
BENCHMARK_CAPTURE(BM_IdleFrame, MainMenu, std::string("MainMenu"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IdleFrame, RainBowScene, std::string("RainBowScene"))->Unit(benchmark::kMicrosecond);

}  // namespace
