// The cream machine at its finest smoothness (a piece every frame of movement): one logic frame
// of a pass with the button held, pass after pass, and how many pieces a second of play lays;
// the idle frame once four passes lie on the cone; beside the same scene's idle frame before
// any cream, the anchor measured in the same run.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/CreamPasses.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/creamgame/Config/GameConfig.h"
#include "game/creamgame/Game/CreamMachineSystem/Controllers/CreamMachineCreamController.h"
#include "game/creamgame/Game/IceCreamSystem/Managers/CreamPiecePoolManager.h"
#include "game/creamgame/Helpers/CreamButton.h"
#include "player/GameHost.h"
#include "player/Registration.h"

namespace {

namespace fs = std::filesystem;
using Game::CreamMachineSystem::Controllers::CreamMachineCreamController;
using Game::IceCreamSystem::Managers::CreamPiecePoolManager;

const fs::path kAssets = SLIME_DEFAULT_ASSETS;
constexpr float kDt = 1.0f / 60.0f;

struct Game {
    Game() { player::registerAll(types); }
    eng::TypeRegistry types;
};

/// The scene freshly loaded and started; false when it does not load.
bool freshMachine(eng::Runtime& rt) {
    if (!rt.loadSceneNow("CreamMachine")) return false;
    for (int i = 0; i < 10; ++i) rt.step(kDt);
    return rt.findObjectOfType<CreamMachineCreamController>() != nullptr;
}

enum class Mode { Idle, Pouring, Laid };

void BM_CreamFrame(benchmark::State& state, Mode mode) {
    const bool pouring = mode == Mode::Pouring;
    Game game;
    player::GameHost host(game.types, kAssets);
    eng::Runtime& rt = host.runtime();
    if (!freshMachine(rt)) {
        state.SkipWithError("the CreamMachine scene does not load");
        return;
    }
    if (mode == Mode::Laid) {
        bench::layFourPasses(rt, kDt);
        state.counters["pieces"] =
            static_cast<double>(CreamPiecePoolManager::Instance(rt).pieces().size());
    }
    long long pieces = 0;
    long long frames = 0;
    for (auto _ : state) {
        auto* controller = rt.findObjectOfType<CreamMachineCreamController>();
        eng::GameObject* button = rt.find("creamBtn1", true);
        if (pouring && controller && button) {
            if (controller->isGameOver && controller->counter > 3) {
                // Four passes laid: count them and start a new ice cream, off the clock.
                state.PauseTiming();
                pieces +=
                    static_cast<long long>(CreamPiecePoolManager::Instance(rt).pieces().size());
                freshMachine(rt);
                state.ResumeTiming();
                continue;
            }
            auto* cream = button->getComponent<Helpers::CreamButton>();
            if (!button->activeSelf()) {
                // As the host activity does between passes: show the button, press it again.
                button->setActive(true);
                cream->OnPointerClicked(nullptr);
            } else if (!cream->holding()) {
                cream->OnPointerClicked(nullptr);
            }
        }
        rt.step(kDt);
        ++frames;
    }
    if (pouring) {
        pieces += static_cast<long long>(CreamPiecePoolManager::Instance(rt).pieces().size());
        state.counters["pieces_per_game_second"] =
            static_cast<double>(pieces) / (static_cast<double>(frames) * kDt);
        state.counters["smoothness"] = Config::GameConfig::SMOOTHNESS;
    }
}

}  // namespace

BENCHMARK_CAPTURE(BM_CreamFrame, CreamMachine_idle_anchor, Mode::Idle)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CreamFrame, CreamMachine_pouring_finest, Mode::Pouring)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CreamFrame, CreamMachine_four_passes_laid, Mode::Laid)
    ->Unit(benchmark::kMicrosecond);
