// What one frame costs with a scene's worth of small scripts: 10,000 objects side by side, and
// the same number nested in chains 10 deep. World values are cached in the transforms, so a
// nested move should cost about what a flat one does; the "drawn" cases also read every world
// matrix after the moves, as the renderer does once a frame. The last cases hold objects with
// no per-frame hook at all (a mesh filter and a renderer each, as a laid piece of cream is),
// beside a runtime with no objects: the walk should not cost per such component.
#include <benchmark/benchmark.h>

#include "engine/core/Runtime.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/Renderer.h"

namespace {

constexpr int kObjects = 10'000;
constexpr float kFrame = 1.0f / 60.0f;

/// Drifts along its own forward axis, the kind of move most game scripts make every frame.
struct Drifter : eng::Script {
    float speed = 0.5f;
    void update() override { transform().translate({0, 0, speed * time().deltaTime}); }
};

/// Drifts, and reads its world matrix late in the frame as a renderer would.
struct DrawnDrifter : Drifter {
    void lateUpdate() override { benchmark::DoNotOptimize(transform().localToWorldMatrix()); }
};

/// Does nothing: what is left is the engine's own walk over the scripts.
struct Idler : eng::Script {
    void update() override {}
};

template <class S>
void frame(benchmark::State& state, int depth) {
    eng::TypeRegistry types;
    types.add<Drifter, eng::Script>("Drifter");
    types.add<Idler, eng::Script>("Idler");
    types.add<DrawnDrifter, eng::Script>("DrawnDrifter");
    eng::Runtime runtime(types);
    for (int chain = 0; chain < kObjects / depth; ++chain) {
        eng::Transform* parent = nullptr;
        for (int level = 0; level < depth; ++level) {
            eng::GameObject& o = runtime.createObject("o", parent);
            o.transform().setLocalEulerAngles({0, 5.0f * level, 0});
            o.addComponent<S>();
            parent = &o.transform();
        }
    }
    runtime.step(kFrame);  // every script starts here, outside the measured frames

    for (auto _ : state) runtime.step(kFrame);
    state.SetItemsProcessed(state.iterations() * kObjects);
    state.counters["objects"] = kObjects;
}

void BM_FrameFlat(benchmark::State& state) {
    frame<Drifter>(state, 1);
}
void BM_FrameNested10(benchmark::State& state) {
    frame<Drifter>(state, 10);
}
void BM_FrameFlatDrawn(benchmark::State& state) {
    frame<DrawnDrifter>(state, 1);
}
void BM_FrameNested10Drawn(benchmark::State& state) {
    frame<DrawnDrifter>(state, 10);
}
void BM_FrameFlatEmptyUpdate(benchmark::State& state) {
    frame<Idler>(state, 1);
}

/// `objects` roots with a mesh filter and a mesh renderer each, and no render module: only
/// the runtime's own frame is measured.
void hooklessFrame(benchmark::State& state, int objects) {
    eng::TypeRegistry types;
    eng::registerRender(types);
    eng::Runtime runtime(types);
    for (int i = 0; i < objects; ++i) {
        eng::GameObject& o = runtime.createObject("piece");
        o.addComponent<eng::MeshFilter>();
        o.addComponent<eng::MeshRenderer>();
    }
    runtime.step(kFrame);  // the starts run here

    for (auto _ : state) runtime.step(kFrame);
    state.counters["objects"] = objects;
}
void BM_FrameFlatNoHooks(benchmark::State& state) {
    hooklessFrame(state, kObjects);
}
void BM_FrameNoObjectsAnchor(benchmark::State& state) {
    hooklessFrame(state, 0);
}

}  // namespace

BENCHMARK(BM_FrameFlat)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameNested10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameFlatDrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameNested10Drawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameFlatEmptyUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameFlatNoHooks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameNoObjectsAnchor)->Unit(benchmark::kMicrosecond);
