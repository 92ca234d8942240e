// The squish deformer on a slime of about 2,500 vertices, per frame and per vertex: the
// activities' deformer and the kit's (springs, the write into the mesh, welded normals), the
// spring step and a push alone, beside the anchor, a plain copy of the same three arrays.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/Renderer.h"
#include "game/activities/shared/MeshDeformerSlime.h"
#include "kits/deform/SlimeDeformer.h"
#include "kits/deform/SlimeSprings.h"
#include "player/Registration.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// 49 × 51 = 2,499 vertices.
std::shared_ptr<eng::Mesh> slimeMesh() {
    return eng::meshes::sphere(0.5f, 48, 50);
}

/// The three arrays of a slime mid-wobble: pushed once, so every vertex moves.
struct Arrays {
    Arrays() {
        rest = slimeMesh()->vertices();
        displaced = rest;
        velocities.assign(rest.size(), glm::vec3(0.0f));
        kits::deform::pushSprings(displaced, velocities, {0, 0, -0.6f}, 10.0f, 0.2f, kFrame, 1.0f);
    }
    std::vector<glm::vec3> rest, displaced, velocities;
};

void perVertex(benchmark::State& state, std::size_t vertices) {
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(vertices));
    state.counters["vertices"] = static_cast<double>(vertices);
    // Seconds per vertex, printed as ns.
    state.counters["per_vertex"] = benchmark::Counter(
        static_cast<double>(vertices),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The anchor: a plain copy of the same three arrays, the least a step that reads and writes
// them could cost.
void BM_PlainCopyOfTheThreeArrays(benchmark::State& state) {
    Arrays a;
    std::vector<glm::vec3> r(a.rest.size()), d(a.rest.size()), v(a.rest.size());
    const std::size_t bytes = a.rest.size() * sizeof(glm::vec3);
    for (auto _ : state) {
        std::memcpy(r.data(), a.rest.data(), bytes);
        std::memcpy(d.data(), a.displaced.data(), bytes);
        std::memcpy(v.data(), a.velocities.data(), bytes);
        benchmark::DoNotOptimize(r.data());
        benchmark::DoNotOptimize(d.data());
        benchmark::DoNotOptimize(v.data());
        benchmark::ClobberMemory();
    }
    perVertex(state, a.rest.size());
}

void BM_SpringStep(benchmark::State& state) {
    Arrays a;
    // Kept at 1 (no damping): the wobble never dies, so every iteration moves every vertex.
    const float kept = kits::deform::retainedShare(1.0f, 0.0f, kFrame);
    for (auto _ : state) {
        auto step =
            kits::deform::stepSprings(a.displaced, a.velocities, a.rest, 20.0f, kept, kFrame, 1.0f);
        benchmark::DoNotOptimize(step);
        benchmark::ClobberMemory();
    }
    perVertex(state, a.rest.size());
}

void BM_Push(benchmark::State& state) {
    Arrays a;
    for (auto _ : state) {
        kits::deform::pushSprings(a.displaced, a.velocities, {0, 0, -0.6f}, 10.0f, 0.2f, kFrame,
                                  1.0f);
        benchmark::ClobberMemory();
    }
    perVertex(state, a.rest.size());
}

/// A runtime holding one wobbling slime with the component T, started.
template <class T>
struct Slime {
    Slime() {
        player::registerAll(types);
        eng::GameObject& o = runtime.createObject("slime");
        o.addComponent<eng::MeshFilter>().sharedMesh = slimeMesh();
        o.addComponent<eng::MeshRenderer>();
        deformer = &o.addComponent<T>();
        deformer->springForce = 20.0f;
        deformer->damping = 0.0f;
        deformer->velocityModified = 1.0f;
        runtime.step(kFrame);  // start
    }
    eng::TypeRegistry types;
    eng::Runtime runtime{types};
    T* deformer = nullptr;
};

// One frame of the activities' deformer: the spring step, the positions into the mesh, the
// normals recomputed with the seams welded.
void BM_SquishFrameOfMeshDeformerSlime(benchmark::State& state) {
    Slime<game::MeshDeformerSlime> s;
    s.deformer->attenutedReducer = 0.2f;
    s.deformer->AddDeformingForce({0, 0, -0.6f}, 10.0f);
    for (auto _ : state) {
        s.deformer->update();
        benchmark::DoNotOptimize(s.deformer->deformingMesh->vertices().data());
    }
    perVertex(state, s.deformer->originalVertices.size());
}

// The same frame of the kit's deformer (with its finger probe, no finger down).
void BM_SquishFrameOfTheKitDeformer(benchmark::State& state) {
    Slime<kits::deform::SlimeDeformer> s;
    s.deformer->addDeformingForce({0, 0, -0.6f}, 10.0f);
    for (auto _ : state) {
        s.deformer->update();
        benchmark::DoNotOptimize(s.deformer->mesh()->vertices().data());
    }
    perVertex(state, s.deformer->originalVertices().size());
}

}  // namespace

BENCHMARK(BM_PlainCopyOfTheThreeArrays)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpringStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Push)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SquishFrameOfMeshDeformerSlime)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SquishFrameOfTheKitDeformer)->Unit(benchmark::kMicrosecond);
