// What the scene switches of the game cost: reading, checking and building the largest scene,
// the frame that activates a background load once the loading thread has prepared it, and the
// runner playing a whole activity (game seconds per wall second). The anchor is the JSON
// library parsing the same scene file, in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "engine/core/DataFile.h"
#include "engine/core/Runtime.h"
#include "player/GameHost.h"
#include "player/Registration.h"
#include "player/ScriptRunner.h"

namespace {

namespace fs = std::filesystem;

fs::path assets() {
    return fs::path(SLIME_DEFAULT_ASSETS);
}

struct Game {
    eng::TypeRegistry types;
    Game() { player::registerAll(types); }
};

/// A fresh game each time: files read, every asset description made, as at a cold start.
void BM_LoadSelectionCold(benchmark::State& state) {
    Game game;
    for (auto _ : state) {
        player::GameHost host(game.types, assets());
        if (!host.runtime().loadSceneNow("selection")) state.SkipWithError("no selection");
    }
}

/// The same scene again in a running game: its resources are known.
void BM_LoadSelectionAgain(benchmark::State& state) {
    Game game;
    player::GameHost host(game.types, assets());
    for (auto _ : state) {
        if (!host.runtime().loadSceneNow("selection")) state.SkipWithError("no selection");
    }
}

void BM_AnchorParseSelectionJson(benchmark::State& state) {
    const std::string text = eng::readDataFile(assets() / "scenes" / "selection.json").value();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
}

/// The frame that activates a background load of the selection scene, from a running
/// activity, once the loading thread is done: the main thread builds and wakes the objects.
void BM_FrameThatActivatesABackgroundLoad(benchmark::State& state) {
    Game game;
    player::GameHost host(game.types, assets());
    eng::Runtime& rt = host.runtime();
    rt.loadSceneNow("RollSlime");
    for (auto _ : state) {
        state.PauseTiming();
        auto load = rt.loadSceneAsync("selection");
        load->allowSceneActivation = false;
        while (load->progress() < 0.9f && !load->failed()) {
            rt.step(1.0f / 60.0f);  // held: polls the loading thread
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        load->allowSceneActivation = true;
        state.ResumeTiming();
        rt.step(1.0f / 60.0f);
        state.PauseTiming();
        if (!load->isDone() || load->failed()) state.SkipWithError("did not activate");
        rt.loadSceneNow("RollSlime");
        state.ResumeTiming();
    }
}

/// The runner over a whole activity's autoplay, in this process (the process start of
/// `slime script` comes on top; docs/benchmarks.md gives both).
void BM_RunnerOverAnActivity(benchmark::State& state, const char* activity) {
    Game game;
    auto script =
        player::readScript(assets() / "scripts" / "autoplay" / (std::string(activity) + ".json"));
    if (!script) {
        state.SkipWithError(script.error().c_str());
        return;
    }
    double gameSeconds = 0.0;
    // The slowest frame of the play, from one frame's end to the next (the runner's own step
    // work between frames included, which is small beside a frame).
    double worstFrame = 0.0;
    for (auto _ : state) {
        player::RunOptions options;
        options.assetsDir = assets();
        auto last = std::chrono::steady_clock::now();
        options.afterFrame = [&](eng::Runtime& rt) {
            gameSeconds = rt.time().time;
            const auto now = std::chrono::steady_clock::now();
            worstFrame = std::max(worstFrame, std::chrono::duration<double>(now - last).count());
            last = now;
        };
        player::ScriptRunner runner(game.types, options);
        const auto report = runner.run(script.value());
        if (report.exitCode != player::kExitPassed) state.SkipWithError(report.message.c_str());
    }
    state.counters["worst_frame_ms"] = worstFrame * 1000.0;
    state.counters["game_s_per_wall_s"] = benchmark::Counter(
        gameSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_LoadSelectionCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSelectionAgain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnchorParseSelectionJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameThatActivatesABackgroundLoad)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK_CAPTURE(BM_RunnerOverAnActivity, RollSlime, "RollSlime")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RunnerOverAnActivity, SlimeColor, "SlimeColor")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RunnerOverAnActivity, FruitSlime, "FruitSlime")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RunnerOverAnActivity, MacaronSlime, "MacaronSlime")
    ->Unit(benchmark::kMillisecond);
