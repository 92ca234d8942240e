// Cost of the tween layer in a frame: many objects each moved by its own tween, advanced by a
// whole runtime step as a game frame would.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace {

/// A runtime with `n` objects, each swinging between two points for ever.
struct SwingingCrowd {
    explicit SwingingCrowd(int n) {
        runtime.addModule(tweens);
        for (int i = 0; i < n; ++i) {
            eng::Transform& t = runtime.createObject("piece" + std::to_string(i)).transform();
            const auto f = static_cast<float>(i);
            tweens.move(t, {f * 0.01f, 2.0f, -f * 0.02f}, 1.0f + 0.0001f * f)
                .setEase(eng::Ease::InOutSine)
                .setLoops(-1, eng::LoopType::Yoyo);
        }
        runtime.step(1.0f / 60.0f);  // past the frame the tweens were made in
    }
    eng::TypeRegistry types;
    eng::Runtime runtime{types};
    eng::Tweens tweens{runtime};
};

void BM_FrameWithPositionTweens(benchmark::State& state) {
    SwingingCrowd crowd(static_cast<int>(state.range(0)));
    for (auto _ : state) crowd.runtime.step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["tweens"] = crowd.tweens.count();
}
BENCHMARK(BM_FrameWithPositionTweens)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same frame without tweens, so the tween share of the frame can be read off.
void BM_FrameWithoutTweens(benchmark::State& state) {
    eng::TypeRegistry types;
    eng::Runtime runtime{types};
    for (int i = 0; i < state.range(0); ++i) runtime.createObject("piece" + std::to_string(i));
    for (auto _ : state) runtime.step(1.0f / 60.0f);
}
BENCHMARK(BM_FrameWithoutTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Starting a burst of tweens (a level that sets everything moving at once) and killing them.
void BM_StartAndKillTweens(benchmark::State& state) {
    eng::TypeRegistry types;
    eng::Runtime runtime{types};
    eng::Tweens tweens{runtime};
    runtime.addModule(tweens);
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) runtime.createObject("piece" + std::to_string(i));
    std::vector<eng::Transform*> pieces;
    runtime.forEachObject([&](eng::GameObject& o) { pieces.push_back(&o.transform()); });
    std::vector<eng::TweenHandle> handles(pieces.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            handles[i] = tweens.moveX(*pieces[i], 5.0f, 1.0f).setDelay(0.1f);
        }
        for (const eng::TweenHandle& h : handles) h.kill();
        runtime.step(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_StartAndKillTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
