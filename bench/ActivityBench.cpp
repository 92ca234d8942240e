// One logic frame of an activity scene, in a running game (no drawing): the fruit and macaron
// slimes at their overview and while they are stirred (every poured piece frozen, the slime
// squished and painted), beside the roll slime's frame, the anchor measured in the same run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <glm/vec2.hpp>
#include <optional>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "game/activities/fruitslime/fruitSlime.h"
#include "game/activities/macaron/macaronSlime.h"
#include "player/GameHost.h"
#include "player/Registration.h"

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = SLIME_DEFAULT_ASSETS;
constexpr float kDt = 1.0f / 60.0f;
constexpr int kWarmFrames = 120;

struct Game {
    Game() { player::registerAll(types); }
    eng::TypeRegistry types;
};

enum class Moment { Overview, Stirring };

/// Sets `Activity` up as after its last stage, so the next frame opens the mixing view; the
/// screen point of its slime, or none.
template <class Activity>
std::optional<glm::vec2> readyToStir(eng::Runtime& rt, int stages) {
    auto* activity = rt.findObjectOfType<Activity>();
    const eng::Camera* camera = eng::Camera::main(rt);
    if (!activity || !activity->slime || !camera) return std::nullopt;
    activity->countObj = stages;
    for (int i = 0; i < kWarmFrames; ++i) rt.step(kDt);
    return glm::vec2(camera->worldToScreenPoint(activity->slime->transform().position()));
}

void BM_ActivityFrame(benchmark::State& state, const char* scene, Moment moment) {
    Game game;
    player::GameHost host(game.types, kAssets);
    eng::Runtime& rt = host.runtime();
    if (!rt.loadSceneNow(scene)) {
        state.SkipWithError("the scene does not load");
        return;
    }
    for (int i = 0; i < kWarmFrames; ++i) rt.step(kDt);
    glm::vec2 over{0.0f};
    if (moment == Moment::Stirring) {
        const auto at = std::string(scene) == "FruitSlime"
                            ? readyToStir<game::fruitSlime>(rt, 14)
                            : readyToStir<game::macaronSlime>(rt, 11);
        if (!at) {
            state.SkipWithError("no slime to stir");
            return;
        }
        over = *at;
        rt.input().queueTouch(0, eng::TouchPhase::Began, over);
        rt.step(kDt);
    }
    int frame = 0;
    for (auto _ : state) {
        if (moment == Moment::Stirring) {
            // A finger circling over the slime: each frame a move the stirring counts.
            const float side = (++frame % 2) ? 12.0f : -12.0f;
            rt.input().queueTouch(0, eng::TouchPhase::Moved, over + glm::vec2(side, side));
        }
        rt.step(kDt);
    }
}

}  // namespace

BENCHMARK_CAPTURE(BM_ActivityFrame, RollSlime_anchor, "RollSlime", Moment::Overview)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ActivityFrame, FruitSlime_overview, "FruitSlime", Moment::Overview)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ActivityFrame, FruitSlime_stirring, "FruitSlime", Moment::Stirring)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ActivityFrame, MacaronSlime_overview, "MacaronSlime", Moment::Overview)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ActivityFrame, MacaronSlime_rubbing, "MacaronSlime", Moment::Stirring)
    ->Unit(benchmark::kMicrosecond);
