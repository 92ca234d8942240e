// Cost of the tween layer in a frame: many objects each moved by its own tween, advanced by a
// whole runtime step as a game frame would, and plain values tweened beside the same tweens
// stepped by tweeny (Debian's header-only tweening library), the anchor of the layer's speed.
#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <chrono>
#include <cstdint>  // tweeny's headers use the fixed-width integers without including them
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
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

// ---- plain vec3 values, ours beside tweeny's in the same run

constexpr float kValueSeconds = 60.0f;  // tweeny keeps durations in 16 bits: 60,000 ms
constexpr int kFrameMs = 16;

glm::vec3 valueStart(int i) {
    return {0.001f * static_cast<float>(i), 1.0f, -2.0f};
}
glm::vec3 valueEnd(int i) {
    return {5.0f, 0.002f * static_cast<float>(i), 3.0f};
}

/// `n` vec3 values owned by one object, each eased by its own tween of ours: written in place
/// (`ThroughFunctions` false) or through a getter and a setter, the entry for values that take
/// more than a store.
template <bool ThroughFunctions>
struct OurValues {
    explicit OurValues(int n) : values(static_cast<std::size_t>(n)) {
        runtime.addModule(tweens);
        eng::GameObject& holder = runtime.createObject("holder");
        for (int i = 0; i < n; ++i) {
            glm::vec3* v = &values[static_cast<std::size_t>(i)];
            *v = valueStart(i);
            if constexpr (ThroughFunctions) {
                tweens.to(
                    holder, [v] { return *v; }, [v](const glm::vec3& x) { *v = x; }, valueEnd(i),
                    kValueSeconds);
            } else {
                tweens.to(holder, *v, valueEnd(i), kValueSeconds);
            }
        }
        runtime.step(1.0f / 60.0f);  // past the frame the tweens were made in
    }
    void step() { runtime.step(1.0f / 60.0f); }
    /// Starts again long before the end, so every measured step is a step mid-way.
    bool nearEnd() const { return runtime.time().time > 0.9 * kValueSeconds; }

    eng::TypeRegistry types;
    eng::Runtime runtime{types};
    eng::Tweens tweens{runtime};
    std::vector<glm::vec3> values;
};
using InPlace = OurValues<false>;
using ThroughFunctions = OurValues<true>;

/// The same values and curve stepped by tweeny, a vec3 as one value; each step's value is
/// written out, as ours are. Of the two ways tweeny holds a vec3 this is the faster one.
struct TweenyVec3 {
    explicit TweenyVec3(int n) : values(static_cast<std::size_t>(n)) {
        tweens.reserve(values.size());
        for (int i = 0; i < n; ++i) {
            tweens.push_back(tweeny::from(valueStart(i))
                                 .to(valueEnd(i))
                                 .during(static_cast<int>(kValueSeconds * 1000.0f))
                                 .via(tweeny::easing::quadraticOut));
        }
    }
    void step() {
        for (std::size_t i = 0; i < tweens.size(); ++i) values[i] = tweens[i].step(kFrameMs);
    }
    bool nearEnd() const { return tweens.front().progress() > 0.9f; }

    std::vector<tweeny::tween<glm::vec3>> tweens;
    std::vector<glm::vec3> values;
};

/// The same with the vec3 as three floats, tweeny's usual way for several values at once.
struct TweenyThreeFloats {
    explicit TweenyThreeFloats(int n) : values(static_cast<std::size_t>(n)) {
        tweens.reserve(values.size());
        for (int i = 0; i < n; ++i) {
            const glm::vec3 a = valueStart(i), b = valueEnd(i);
            tweens.push_back(tweeny::from(a.x, a.y, a.z)
                                 .to(b.x, b.y, b.z)
                                 .during(static_cast<int>(kValueSeconds * 1000.0f))
                                 .via(tweeny::easing::quadraticOut));
        }
    }
    void step() {
        for (std::size_t i = 0; i < tweens.size(); ++i) {
            const auto& v = tweens[i].step(kFrameMs);
            values[i] = glm::vec3(v[0], v[1], v[2]);
        }
    }
    bool nearEnd() const { return tweens.front().progress() > 0.9f; }

    std::vector<tweeny::tween<float, float, float>> tweens;
    std::vector<glm::vec3> values;
};

// One frame of 10,000 vec3 value tweens (the default OutQuad curve) with our Tweens, a whole
// runtime step, against tweeny stepping the same tweens. The two take turns inside every
// iteration so that the shared machine's noise falls on both alike; the reported time is
// ours, `tweeny_us` the anchor's and `ratio` ours over tweeny's.
template <class Ours, class Anchor>
void BM_Vec3ValueTweensAgainstTweeny(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto ours = std::make_unique<Ours>(n);
    auto anchor = std::make_unique<Anchor>(n);
    using Clock = std::chrono::steady_clock;
    double oursSeconds = 0.0, anchorSeconds = 0.0;
    bool oursFirst = true;
    for (auto _ : state) {
        if (ours->nearEnd()) ours = std::make_unique<Ours>(n);
        if (anchor->nearEnd()) anchor = std::make_unique<Anchor>(n);
        double took[2] = {};
        for (int turn = 0; turn < 2; ++turn) {
            const bool runOurs = (turn == 0) == oursFirst;
            const auto t0 = Clock::now();
            if (runOurs) {
                ours->step();
            } else {
                anchor->step();
            }
            benchmark::ClobberMemory();
            took[runOurs ? 0 : 1] = std::chrono::duration<double>(Clock::now() - t0).count();
        }
        oursFirst = !oursFirst;
        oursSeconds += took[0];
        anchorSeconds += took[1];
        state.SetIterationTime(took[0]);
    }
    benchmark::DoNotOptimize(ours->values.data());
    benchmark::DoNotOptimize(anchor->values.data());
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["tweeny_us"] = anchorSeconds / iterations * 1e6;
    state.counters["ratio"] = oursSeconds / anchorSeconds;
}
BENCHMARK(BM_Vec3ValueTweensAgainstTweeny<InPlace, TweenyVec3>)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Vec3ValueTweensAgainstTweeny<InPlace, TweenyThreeFloats>)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Vec3ValueTweensAgainstTweeny<ThroughFunctions, TweenyVec3>)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
