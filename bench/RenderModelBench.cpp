// The render model at the size of the large activities: the frame's draw list for 1,000
// renderers beside the tree walk that used to find them, a dent written into a slime mesh in
// place beside a plain copy of the same memory, and the blend-shape bake with and without a
// weight change (the cached frame beside the bake it saves).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Runtime.h"
#include "engine/render/DrawList.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/Renderer.h"

namespace {

constexpr int kPieces = 1000;

/// 1,000 pieces in groups of ten under a parent (as a needle stage lays them out), one shared
/// mesh, every tenth with a glaze layer over its base.
struct Stage {
    Stage() {
        eng::registerRender(types);
        mesh = eng::meshes::capsule(0.05f, 1.0f, 12, 6);
        base = std::make_shared<eng::Material>();
        glaze = std::make_shared<eng::Material>();
        glaze->setColor({1, 1, 1, 0.5f});
        for (int g = 0; g < kPieces / 10; ++g) {
            eng::GameObject& group = runtime.createObject("group");
            group.transform().setPosition({float(g % 10), float(g / 10), 10.0f});
            for (int i = 0; i < 10; ++i) {
                eng::GameObject& o = runtime.createObject("needle", &group.transform());
                o.transform().setLocalPosition({0.1f * float(i), 0, 0});
                o.addComponent<eng::MeshFilter>().sharedMesh = mesh;
                auto& r = o.addComponent<eng::MeshRenderer>();
                r.sharedMaterials = {base};
                if (i == 0) r.sharedMaterials.push_back(glaze);
            }
        }
    }
    eng::TypeRegistry types;
    eng::Runtime runtime{types};
    std::shared_ptr<eng::Mesh> mesh;
    std::shared_ptr<eng::Material> base, glaze;
};

void BM_DrawListOf1000Renderers(benchmark::State& state) {
    Stage s;
    eng::DrawList list;  // kept across frames, as the desktop renderer keeps its own
    for (auto _ : state) {
        list.rebuild(s.runtime, {0, 0, 0});
        benchmark::DoNotOptimize(list.opaque.data());
    }
    state.SetItemsProcessed(state.iterations() * kPieces);
}

// The anchor: one walk of the tree to find the same renderers, which the desktop renderer used
// to do for renderers, lights, particles and canvases every frame.
void BM_TreeWalkFinding1000Renderers(benchmark::State& state) {
    Stage s;
    for (auto _ : state) {
        auto found = s.runtime.findObjectsOfType<eng::Renderer>();
        benchmark::DoNotOptimize(found.data());
    }
    state.SetItemsProcessed(state.iterations() * kPieces);
}

/// A slime blob of about 2,000 vertices.
std::shared_ptr<eng::Mesh> blob() {
    auto m = eng::meshes::sphere(0.5f, 64, 32);
    eng::addProceduralBlendShape(*m, "squash", eng::BlendShapeKind::Squash, 0.4f);
    return m;
}

void BM_DentWrittenInPlace(benchmark::State& state) {
    auto mesh = blob();
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.01f;
        for (glm::vec3& v : mesh->editVertices()) v.y += v.x * t * 1e-4f;
        benchmark::DoNotOptimize(mesh->vertices().data());
    }
    state.SetBytesProcessed(state.iterations() * mesh->vertexCount() * sizeof(glm::vec3));
    state.counters["vertices"] = mesh->vertexCount();
}

// The anchor: copying the same vertex memory once.
void BM_CopyOfTheSameVertices(benchmark::State& state) {
    auto mesh = blob();
    std::vector<glm::vec3> out(mesh->vertices().size());
    for (auto _ : state) {
        std::memcpy(out.data(), mesh->vertices().data(), out.size() * sizeof(glm::vec3));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * out.size() * sizeof(glm::vec3));
}

void bakeFrames(benchmark::State& state, bool weightMoves) {
    eng::TypeRegistry types;
    eng::registerRender(types);
    eng::Runtime runtime(types);
    auto& skin = runtime.createObject("slime").addComponent<eng::SkinnedMeshRenderer>();
    skin.sharedMesh = blob();
    skin.setBlendShapeWeight(0, 40.0f);
    float w = 40.0f;
    for (auto _ : state) {
        if (weightMoves) skin.setBlendShapeWeight(0, w += 0.01f);
        benchmark::DoNotOptimize(skin.drawnMesh().get());
    }
}

void BM_BakedMeshWithAWeightMovingEachFrame(benchmark::State& state) {
    bakeFrames(state, true);
}
void BM_BakedMeshWithWeightsAtRest(benchmark::State& state) {
    bakeFrames(state, false);
}

}  // namespace

BENCHMARK(BM_DrawListOf1000Renderers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TreeWalkFinding1000Renderers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DentWrittenInPlace)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyOfTheSameVertices)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BakedMeshWithAWeightMovingEachFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BakedMeshWithWeightsAtRest)->Unit(benchmark::kMicrosecond);
