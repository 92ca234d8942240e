// The needle's touch trigger over a donut stage's worth of pieces: 300 kinematic pieces in a
// tray and a needle swept across every one of them in a second of frames, so each frame pops
// a row of them (counted, handed over, let fall). The anchor of the same run is the same sweep
// with the needle's trigger switched off: the world stepping the same pieces, nothing popped.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/activities/shared/needleHit.h"
#include "player/GameHost.h"
#include "player/Registration.h"

namespace {

constexpr int kColumns = 20, kRows = 15;  // 300 pieces
constexpr float kSpacing = 0.1f;
constexpr int kSweepFrames = 60;
constexpr float kDt = 1.0f / 60.0f;

struct Tray {
    explicit Tray(bool trigger) {
        player::registerAll(types);
        host = std::make_unique<player::GameHost>(types, SLIME_DEFAULT_ASSETS);
        eng::Runtime& rt = host->runtime();
        eng::GameObject& holder = rt.createObject("objP");
        for (int i = 0; i < kColumns * kRows; ++i) {
            eng::GameObject& p = rt.createObject("Pearl");
            p.setTag("parts");
            p.transform().setPosition({(i % kColumns) * kSpacing, 0, (i / kColumns) * kSpacing});
            p.addComponent<eng::BoxCollider>().setSize(glm::vec3(0.06f));
            auto& body = p.addComponent<eng::Rigidbody>();
            body.setKinematic(true);
            body.setUseGravity(false);
        }
        needle = &rt.createObject("needle");
        auto& volume = needle->addComponent<eng::BoxCollider>();
        volume.setSize({0.12f, 0.2f, kRows * kSpacing + 0.2f});
        volume.setTrigger(true);
        volume.setEnabled(trigger);
        needle->addComponent<eng::Rigidbody>().setKinematic(true);
        needle->addComponent<game::needleHit>().objP = &holder;
        place(0);
        rt.step(kDt);
    }
    void place(int frame) {
        const float x = -0.2f + (kColumns * kSpacing + 0.4f) * float(frame) / kSweepFrames;
        needle->transform().setPosition({x, 0, (kRows - 1) * kSpacing * 0.5f});
    }

    eng::TypeRegistry types;
    std::unique_ptr<player::GameHost> host;
    eng::GameObject* needle = nullptr;
};

void BM_NeedleSweep(benchmark::State& state, bool trigger) {
    int popped = 0;
    for (auto _ : state) {
        state.PauseTiming();
        game::needleHit::countParts = 0;
        auto tray = std::make_unique<Tray>(trigger);
        state.ResumeTiming();
        for (int f = 1; f <= kSweepFrames; ++f) {
            tray->place(f);
            tray->host->runtime().step(kDt);
        }
        state.PauseTiming();
        popped = game::needleHit::countParts;
        tray.reset();
        state.ResumeTiming();
    }
    state.counters["popped"] = popped;
    state.counters["per_frame"] = benchmark::Counter(
        double(state.iterations()) * kSweepFrames,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

}  // namespace

BENCHMARK_CAPTURE(BM_NeedleSweep, popping_300, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NeedleSweep, anchor_trigger_off, false)->Unit(benchmark::kMillisecond);
