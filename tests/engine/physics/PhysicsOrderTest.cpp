// A run must play the same wherever the allocator puts the objects: the physics hands the world
// each step's moves in registration order, not in the order of a table keyed by address.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Pile {
    eng::TypeRegistry types;
    eng::Physics physics;
    eng::Runtime runtime{types};
    std::vector<eng::GameObject*> pieces;
    std::vector<eng::GameObject*> pushers;
    std::vector<glm::vec3> starts;

    // Blocks the size of the components, so that the next ones land further on in their
    // allocator's runs.
    static void pad(std::vector<std::unique_ptr<char[]>>& padding, int blocks) {
        for (int k = 0; k < blocks; ++k) {
            padding.push_back(std::make_unique<char[]>(sizeof(eng::BoxCollider)));
            padding.push_back(std::make_unique<char[]>(sizeof(eng::Rigidbody)));
        }
    }

    // `spread` allocates blocks between the objects, so that the second pile's components sit
    // at other, unevenly spaced addresses than the first's, which a table keyed by address
    // walks in another order.
    explicit Pile(bool spread) {
        eng::registerPhysics(types);
        runtime.addModule(physics);
        std::vector<std::unique_ptr<char[]>> padding;
        auto& floor = runtime.createObject("floor").addComponent<eng::BoxCollider>();
        floor.setSize({20.0f, 1.0f, 20.0f});
        floor.transform().setPosition({0.0f, -0.5f, 0.0f});
        for (int i = 0; i < 40; ++i) {
            if (spread) pad(padding, (i * 5) % 7);
            eng::GameObject& o = runtime.createObject("piece" + std::to_string(i));
            o.transform().setPosition(
                {0.3f * float(i % 5) - 0.6f, 0.5f + 0.55f * float(i / 5), 0.2f * float(i % 3)});
            o.addComponent<eng::BoxCollider>().setSize(glm::vec3(0.5f));
            o.addComponent<eng::Rigidbody>();
            pieces.push_back(&o);
            starts.push_back(o.transform().position());
        }
        // Kinematic paddles moved by hand every frame: the moves the world hears of each step.
        for (int i = 0; i < 6; ++i) {
            if (spread) pad(padding, (i * 3) % 5);
            eng::GameObject& o = runtime.createObject("pusher" + std::to_string(i));
            o.addComponent<eng::BoxCollider>().setSize({0.2f, 2.0f, 0.2f});
            o.addComponent<eng::Rigidbody>().setKinematic(true);
            pushers.push_back(&o);
        }
    }

    void play(int frames) {
        for (int f = 0; f < frames; ++f) {
            for (std::size_t i = 0; i < pushers.size(); ++i) {
                const float a = 0.05f * float(f) + 1.047f * float(i);
                pushers[i]->transform().setPosition({1.2f * std::cos(a), 1.0f, 1.2f * std::sin(a)});
            }
            runtime.step(kFrame);
        }
    }
};

TEST(PhysicsOrder, APileStirredByHandEndsTheSameWhereverItsObjectsWereAllocated) {
    Pile first(false);
    Pile second(true);
    first.play(240);
    second.play(240);
    int moved = 0;
    for (std::size_t i = 0; i < first.pieces.size(); ++i) {
        const glm::vec3 a = first.pieces[i]->transform().position();
        const glm::vec3 b = second.pieces[i]->transform().position();
        // Bit for bit, as the web build and the desktop must agree.
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0)
            << first.pieces[i]->name() << " at " << a.x << "," << a.y << "," << a.z << " and "
            << b.x << "," << b.y << "," << b.z;
        moved += glm::length(glm::vec2(a.x, a.z) -
                             glm::vec2(first.starts[i].x, first.starts[i].z)) > 0.2f
                     ? 1
                     : 0;
    }
    EXPECT_GT(moved, 10) << "the paddles stirred the pile";
}

}  // namespace
