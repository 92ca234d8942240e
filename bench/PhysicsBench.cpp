// Physics costs at the scale of a busy scene: ray casts against many colliders, and a step
// with many dynamic bodies.
#include <benchmark/benchmark.h>

#include <random>

#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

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

}  // namespace
