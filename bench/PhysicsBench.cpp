// Physics costs at the scale of a busy scene: ray casts against many colliders, a step with
// many dynamic bodies, and pieces spawned by the hundred (a needle stage, a cream machine).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "engine/core/Runtime.h"
#include "engine/objects/ObjectPool.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/Renderer.h"

namespace {

struct World {
    World() {
        eng::registerPhysics(types);
        runtime.addModule(physics);
    }
    eng::TypeRegistry types;
    eng::Physics physics;
    eng::Runtime runtime{types};
};

// 1,000 static boxes scattered in a 100 m cube; each iteration casts 1,000 rays through it.
void BM_Raycast1000Against1000Colliders(benchmark::State& state) {
    World w;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> at(-50.0f, 50.0f);
    for (int i = 0; i < 1000; ++i) {
        eng::GameObject& o = w.runtime.createObject("box");
        o.transform().setPosition({at(rng), at(rng), at(rng)});
        o.addComponent<eng::BoxCollider>().setSize(glm::vec3(2.0f));
    }
    std::vector<eng::Ray> rays;
    for (int i = 0; i < 1000; ++i) {
        const glm::vec3 from(at(rng), at(rng), -60.0f);
        const glm::vec3 to(at(rng), at(rng), 60.0f);
        rays.push_back({from, glm::normalize(to - from)});
    }
    int hits = 0;
    for (auto _ : state) {
        for (const eng::Ray& r : rays) hits += w.physics.raycast(r).has_value();
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Raycast1000Against1000Colliders)->Unit(benchmark::kMillisecond);

// 1,000 boxes dropped in a 10 x 10 x 10 grid onto a floor; one 0.02 s step per iteration while
// they fall and pile (most stay awake, the expensive case).
void BM_Step1000DynamicBodies(benchmark::State& state) {
    World w;
    eng::GameObject& floor = w.runtime.createObject("floor");
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<eng::BoxCollider>().setSize({100, 1, 100});
    for (int i = 0; i < 1000; ++i) {
        eng::GameObject& o = w.runtime.createObject("body");
        o.transform().setPosition(
            {(i % 10) * 1.5f - 7.0f, 1.0f + (i / 100) * 1.5f, ((i / 10) % 10) * 1.5f - 7.0f});
        o.addComponent<eng::BoxCollider>();
        o.addComponent<eng::Rigidbody>();
    }
    for (auto _ : state) w.physics.fixedStep(0.02f);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Step1000DynamicBodies)->Unit(benchmark::kMillisecond)->Iterations(200);

// ---------------------------------------------------------------- spawning pieces

// A needle stage's worth of pieces: a prefab-like template (mesh, renderer, a sphere or a box
// collider, every other one on a kinematic body) instantiated N times into a packed block,
// then the first frame with its physics step. Two anchors in the same run: the same objects
// from a template without collider or body, and the same template in a runtime without a
// physics world (the colliders stay plain data), so the world's own share is the difference.
struct SpawnWorld {
    SpawnWorld(bool colliders, bool world) {
        eng::registerRender(types);
        if (colliders) eng::registerPhysics(types);
        runtime = std::make_unique<eng::Runtime>(types);
        if (world) runtime->addModule(physics);
        mesh = eng::meshes::sphere(0.1f, 8, 6);
        material = std::make_shared<eng::Material>();
        for (int kind = 0; kind < 4; ++kind) {
            eng::GameObject& t = runtime->newObject("Piece", nullptr, nullptr, true);
            t.setTag("parts");
            t.addComponent<eng::MeshFilter>().sharedMesh = mesh;
            t.addComponent<eng::MeshRenderer>().setSharedMaterial(material);
            if (colliders) {
                if (kind % 2 == 0) {
                    t.addComponent<eng::SphereCollider>().setRadius(0.1f);
                } else {
                    t.addComponent<eng::BoxCollider>().setSize(glm::vec3(0.2f));
                }
                if (kind >= 2) {
                    auto& rb = t.addComponent<eng::Rigidbody>();
                    rb.setKinematic(true);
                    rb.setUseGravity(false);
                }
            }
            templates.push_back(&t);
        }
        holder = &runtime->createObject("Pieces");
    }
    ~SpawnWorld() { runtime.reset(); }

    // Pieces 0.25 m apart in a block 16 wide and 16 deep, layer on layer, under one parent.
    static glm::vec3 placeOf(int i) {
        return {float(i % 16) * 0.25f, float(i / 256) * 0.25f, float((i / 16) % 16) * 0.25f};
    }
    void spawn(int n) {
        for (int i = 0; i < n; ++i) {
            runtime->instantiate(*templates[std::size_t(i % 4)], placeOf(i), glm::quat(1, 0, 0, 0),
                                 &holder->transform());
        }
        runtime->step(0.02f);  // one fixed step of 0.02 s
    }

    eng::TypeRegistry types;
    eng::Physics physics;  // outlives the runtime
    std::unique_ptr<eng::Runtime> runtime;
    std::shared_ptr<eng::Mesh> mesh;
    std::shared_ptr<eng::Material> material;
    std::vector<eng::GameObject*> templates;
    eng::GameObject* holder = nullptr;
};

void spawnPieces(benchmark::State& state, bool colliders, bool world) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<SpawnWorld>(colliders, world);
        state.ResumeTiming();
        w->spawn(n);
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
    // CPU seconds per piece (printed with an SI prefix: 2.6u is 2.6 µs).
    state.counters["per_piece"] = benchmark::Counter(
        double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SpawnPiecesWithColliders(benchmark::State& state) {
    spawnPieces(state, true, true);
}
BENCHMARK(BM_SpawnPiecesWithColliders)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond);

void BM_AnchorSpawnPiecesWithoutWorld(benchmark::State& state) {
    spawnPieces(state, true, false);
}
BENCHMARK(BM_AnchorSpawnPiecesWithoutWorld)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond);

void BM_AnchorSpawnPiecesWithoutColliders(benchmark::State& state) {
    spawnPieces(state, false, false);
}
BENCHMARK(BM_AnchorSpawnPiecesWithoutColliders)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- pooled pieces

// A scene that clears its pieces and lays them again (a level's cream, a needle stage played
// twice): N pieces out, a frame, all back, a frame. Pooled, against destroying them and
// instantiating new ones, in the same run.
void relayPieces(benchmark::State& state, bool pooled) {
    const int n = static_cast<int>(state.range(0));
    SpawnWorld w(true, true);
    std::vector<std::unique_ptr<eng::ObjectPool>> pools;
    for (eng::GameObject* t : w.templates) {
        pools.push_back(std::make_unique<eng::ObjectPool>(*w.runtime, *t, w.holder));
        pools.back()->prewarm(std::size_t(n / 4 + 1));
    }
    std::vector<eng::GameObject*> out(std::size_t(n), nullptr);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            const std::size_t kind = std::size_t(i % 4);
            out[std::size_t(i)] =
                pooled ? pools[kind]->take(SpawnWorld::placeOf(i), glm::quat(1, 0, 0, 0))
                       : w.runtime->instantiate(*w.templates[kind], SpawnWorld::placeOf(i),
                                                glm::quat(1, 0, 0, 0), &w.holder->transform());
        }
        w.runtime->step(0.02f);
        for (int i = 0; i < n; ++i) {
            if (pooled) {
                pools[std::size_t(i % 4)]->giveBack(*out[std::size_t(i)]);
            } else {
                w.runtime->destroy(*out[std::size_t(i)]);
            }
        }
        w.runtime->step(0.02f);
    }
    state.counters["per_piece"] = benchmark::Counter(
        double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PoolTakeAndGiveBackPieces(benchmark::State& state) {
    relayPieces(state, true);
}
BENCHMARK(BM_PoolTakeAndGiveBackPieces)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_AnchorInstantiateAndDestroyPieces(benchmark::State& state) {
    relayPieces(state, false);
}
BENCHMARK(BM_AnchorInstantiateAndDestroyPieces)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
