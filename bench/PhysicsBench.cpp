// Physics costs at the scale of a busy scene: ray casts against many colliders, a step with
// many dynamic bodies, pieces spawned by the hundred (a needle stage, a cream machine), and
// pieces at rest in a bowl.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>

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

// ---------------------------------------------------------------- pieces at rest

// What fell onto a slime: small pieces (slices and chunks) laid just above a shallow bowl of
// triangles and left 12 s to settle, then one 0.02 s step. Asleep, a piece costs next to
// nothing; awake, its contact tests against the triangles every step. The anchor is the same
// pieces on a box, in the same run.
enum class Ground { Mesh, KinematicMesh, Box };

void BM_StepRestingPieces(benchmark::State& state, Ground ground, bool apart) {
    constexpr int kCells = 32;
    constexpr float kSize = 3.0f, kDepth = 0.05f;
    World w;
    eng::GameObject& bowl = w.runtime.createObject("bowl");
    if (ground == Ground::Box) {
        bowl.transform().setPosition({0, -0.05f, 0});
        bowl.addComponent<eng::BoxCollider>().setSize({3, 0.1f, 3});
    } else {
        std::vector<glm::vec3> vertices;
        std::vector<unsigned> indices;
        for (int z = 0; z <= kCells; ++z) {
            for (int x = 0; x <= kCells; ++x) {
                const float px = kSize * (float(x) / kCells - 0.5f);
                const float pz = kSize * (float(z) / kCells - 0.5f);
                vertices.push_back({px, kDepth * (px * px + pz * pz) * 4.0f / (kSize * kSize), pz});
            }
        }
        const auto at = [](int x, int z) { return unsigned(z * (kCells + 1) + x); };
        for (int z = 0; z < kCells; ++z) {
            for (int x = 0; x < kCells; ++x) {
                indices.insert(indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z)});
                indices.insert(indices.end(), {at(x + 1, z), at(x, z + 1), at(x + 1, z + 1)});
            }
        }
        bowl.addComponent<eng::MeshCollider>().setMesh(std::move(vertices), std::move(indices));
        if (ground == Ground::KinematicMesh) bowl.addComponent<eng::Rigidbody>().setKinematic(true);
    }
    for (int i = 0; i < 10; ++i) w.runtime.step(0.02f);  // the ground stands before pieces fall
    std::vector<eng::Rigidbody*> pieces;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> turn(-20.0f, 20.0f);
    // Side by side 15 cm apart, their bounding boxes touch: one island, awake while any piece
    // is. 30 cm apart, each piece is an island of its own.
    const int count = apart ? 64 : 200, across = apart ? 8 : 16;
    const float step = apart ? 0.3f : 0.15f;
    for (int i = 0; i < count; ++i) {
        const float x = step * (float(i % across) - float(across - 1) * 0.5f);
        const float z = step * (float(i / across) - float(count / across - 1) * 0.5f);
        const float floor =
            ground == Ground::Box ? 0.0f : kDepth * (x * x + z * z) * 4.0f / (kSize * kSize);
        eng::GameObject& o = w.runtime.createObject("piece");
        o.transform().setPosition({x, floor + 0.06f, z});
        o.transform().setLocalEulerAngles({turn(rng), 9.0f * turn(rng), turn(rng)});
        o.addComponent<eng::BoxCollider>().setSize(i % 2 == 0 ? glm::vec3(0.12f, 0.04f, 0.08f)
                                                              : glm::vec3(0.06f));
        pieces.push_back(&o.addComponent<eng::Rigidbody>());
    }
    for (int i = 0; i < 600; ++i) w.runtime.step(0.02f);
    int asleep = 0, fell = 0;
    for (const eng::Rigidbody* rb : pieces) asleep += rb->isSleeping();
    for (const eng::Rigidbody* rb : pieces) fell += rb->position().y < -0.5f;
    state.counters["fell_through"] = fell;

    for (auto _ : state) w.physics.fixedStep(0.02f);
    state.counters["asleep"] = asleep;
    state.counters["pieces"] = double(pieces.size());
}
BENCHMARK_CAPTURE(BM_StepRestingPieces, touching_on_a_mesh, Ground::Mesh, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StepRestingPieces, touching_on_a_kinematic_body_mesh, Ground::KinematicMesh,
                  false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StepRestingPieces, touching_on_a_box_anchor, Ground::Box, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StepRestingPieces, apart_on_a_mesh, Ground::Mesh, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StepRestingPieces, apart_on_a_kinematic_body_mesh, Ground::KinematicMesh, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StepRestingPieces, apart_on_a_box_anchor, Ground::Box, true)
    ->Unit(benchmark::kMicrosecond);

// A mesh collider given a changed mesh every frame (a refresher on a slime that is being
// dented): the shape, its triangle tree and its edge table are built again. 48 x 48 quads,
// 4,608 triangles; the anchor is the copy of the mesh the call takes.
std::pair<std::vector<glm::vec3>, std::vector<unsigned>> gridMesh(int cells) {
    std::vector<glm::vec3> vertices;
    std::vector<unsigned> indices;
    for (int z = 0; z <= cells; ++z) {
        for (int x = 0; x <= cells; ++x)
            vertices.push_back({float(x) * 0.05f, 0.0f, float(z) * 0.05f});
    }
    const auto at = [cells](int x, int z) { return unsigned(z * (cells + 1) + x); };
    for (int z = 0; z < cells; ++z) {
        for (int x = 0; x < cells; ++x) {
            indices.insert(indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z)});
            indices.insert(indices.end(), {at(x + 1, z), at(x, z + 1), at(x + 1, z + 1)});
        }
    }
    return {std::move(vertices), std::move(indices)};
}

void BM_RebuildChangedMeshCollider(benchmark::State& state) {
    World w;
    auto [vertices, indices] = gridMesh(48);
    auto& collider = w.runtime.createObject("slime").addComponent<eng::MeshCollider>();
    collider.setMesh(vertices, indices);
    w.physics.syncTransforms();
    float dent = 0.0f;
    for (auto _ : state) {
        dent += 0.001f;
        vertices[vertices.size() / 2].y = -dent;
        collider.setMesh(vertices, indices);
    }
    state.counters["triangles"] = double(indices.size() / 3);
}
BENCHMARK(BM_RebuildChangedMeshCollider)->Unit(benchmark::kMicrosecond);

void BM_AnchorCopyMesh(benchmark::State& state) {
    auto [vertices, indices] = gridMesh(48);
    for (auto _ : state) {
        std::vector<glm::vec3> v = vertices;
        std::vector<unsigned> i = indices;
        benchmark::DoNotOptimize(v.data());
        benchmark::DoNotOptimize(i.data());
    }
}
BENCHMARK(BM_AnchorCopyMesh)->Unit(benchmark::kMicrosecond);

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
