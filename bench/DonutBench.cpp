// The donut makeup slime, the game's heaviest scene, on its real scene file: its load beside a
// plain parse of the same file, and every logic frame of its autoplay (from the selection
// screen to the panel) sorted by the state it was played in, with the median and the worst of
// each; at the autoplay's end (every container done: 900 sprinkles and four cream passes at
// rest) the physics step alone and one frame drawn at 540 x 960.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/activities/donut/donutScript.h"
#include "game/creamgame/Helpers/CreamButton.h"
#include "player/GameHost.h"
#include "player/Registration.h"
#include "player/ScriptRunner.h"
#include "player/Steps.h"
#include "player/platform/sdl/GlContext.h"
#include "player/platform/sdl/Shots.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path kAssets = SLIME_DEFAULT_ASSETS;
constexpr const char* kScene = "DonutMakeupSlime";

struct Game {
    Game() { player::registerAll(types); }
    eng::TypeRegistry types;
};

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_DonutLoad(benchmark::State& state) {
    Game game;
    player::GameHost host(game.types, kAssets);
    for (auto _ : state) {
        if (!host.runtime().loadSceneNow(kScene)) {
            state.SkipWithError("the scene does not load");
            return;
        }
    }
}

/// The anchor of the load: reading and parsing the scene file with the JSON library.
void BM_DonutLoadAnchorParse(benchmark::State& state) {
    const fs::path file = kAssets / "scenes" / (std::string(kScene) + ".json");
    for (auto _ : state) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        auto parsed = nlohmann::json::parse(text.str());
        benchmark::DoNotOptimize(parsed);
    }
}

/// The state a frame was played in, read off the activity after the frame.
class States {
  public:
    std::string of(eng::Runtime& rt) {
        auto* donut = rt.findObjectOfType<game::donutScript>();
        if (!donut) return "";
        if (donut->mixSlime) return "rub";
        if (eng::GameObject* b = rt.find("creamBtn1", true)) {
            auto* cream = b->getComponent<Helpers::CreamButton>();
            if (b->activeInHierarchy() && cream && cream->holding()) return "cream_pass_finest";
        }
        eng::GameObject* needle = rt.find("needle");
        auto* trigger = needle ? needle->getComponent<eng::Collider>() : nullptr;
        if (trigger && trigger->enabled()) {
            auto [it, added] = needleOrder_.try_emplace(donut->val, needleOrder_.size() + 1);
            if (it->second == 1) return "needle_stage_1";
            if (it->second == 3) return "needle_stage_3";
            return "needle_stage_2";
        }
        if (donut->val == 0) return "idle";
        if (needleOrder_.size() == 3) return "900_pieces_resting";
        return "other";
    }

  private:
    std::map<int, std::size_t> needleOrder_;
};

void BM_DonutAutoplayFrames(benchmark::State& state) {
    Game game;
    auto script =
        player::readScript(kAssets / "scripts" / "autoplay" / (std::string(kScene) + ".json"));
    if (!script) {
        state.SkipWithError(script.error().c_str());
        return;
    }
    std::map<std::string, std::vector<double>> frames;
    double physicsMs = 0.0, restingFrameMs = 0.0, renderMs = 0.0;
    for (auto _ : state) {
        States states;
        player::RunOptions options;
        options.assetsDir = kAssets;
        auto last = Clock::now();
        options.afterFrame = [&](eng::Runtime& rt) {
            const auto now = Clock::now();
            const std::string s = states.of(rt);
            if (!s.empty()) frames[s].push_back(ms(now - last));
            last = Clock::now();  // the classification is not the frame's
        };
        const std::size_t steps = script.value().steps.size();
        options.afterStep = [&](std::size_t index, std::size_t, const std::string&,
                                player::StepContext& run) {
            if (index != steps) return;
            // Every container done: the heaviest the scene gets.
            eng::Runtime& rt = run.runtime();
            constexpr int kRounds = 120;
            if (auto* physics = rt.findModule<eng::Physics>()) {
                const auto t0 = Clock::now();
                for (int i = 0; i < kRounds; ++i) physics->fixedStep(0.02f);
                physicsMs = ms(Clock::now() - t0) / kRounds;
            }
            const auto t1 = Clock::now();
            for (int i = 0; i < kRounds; ++i) rt.step(run.dt());
            restingFrameMs = ms(Clock::now() - t1) / kRounds;
            if (auto shots =
                    player::platform::ShotRenderer::create(player::platform::kAutoSamples)) {
                // Warm: textures and buffers are made once, by the first draw.
                benchmark::DoNotOptimize(shots.value()->draw(rt, {540, 960}));
                const auto t2 = Clock::now();
                for (int i = 0; i < 20; ++i)
                    benchmark::DoNotOptimize(shots.value()->draw(rt, {540, 960}));
                renderMs = ms(Clock::now() - t2) / 20;
            }
        };
        player::ScriptRunner runner(game.types, options);
        const auto report = runner.run(script.value());
        if (report.exitCode != player::kExitPassed) {
            state.SkipWithError(report.message.c_str());
            return;
        }
    }
    for (auto& [name, samples] : frames) {
        std::sort(samples.begin(), samples.end());
        state.counters[name + "_median_ms"] = samples[samples.size() / 2];
        state.counters[name + "_worst_ms"] = samples.back();
        state.counters[name + "_frames"] = static_cast<double>(samples.size());
    }
    state.counters["end_physics_step_ms"] = physicsMs;
    state.counters["end_logic_frame_ms"] = restingFrameMs;
    state.counters["end_render_540x960_ms"] = renderMs;
}

}  // namespace

BENCHMARK(BM_DonutLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DonutLoadAnchorParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DonutAutoplayFrames)->Unit(benchmark::kMillisecond)->Iterations(1);
