// Pieces at rest fall asleep, on whatever they rest on: a box, a static triangle mesh, a mesh
// given its collider again unchanged every frame, or the mesh of a kinematic body that stays
// where it is. A piece that never sleeps costs its contact tests every step for good.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Script.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// A shallow bowl of triangles, `cells` by `cells` quads over `size` metres, like the top
/// of a slime.
struct Grid {
    std::vector<glm::vec3> vertices;
    std::vector<unsigned> indices;
};
Grid bowl(int cells, float size, float depth) {
    Grid g;
    const float half = size * 0.5f;
    for (int z = 0; z <= cells; ++z) {
        for (int x = 0; x <= cells; ++x) {
            const float px = -half + size * float(x) / float(cells);
            const float pz = -half + size * float(z) / float(cells);
            const float r2 = (px * px + pz * pz) / (half * half);
            g.vertices.push_back({px, depth * r2, pz});
        }
    }
    const auto at = [cells](int x, int z) { return unsigned(z * (cells + 1) + x); };
    for (int z = 0; z < cells; ++z) {
        for (int x = 0; x < cells; ++x) {
            g.indices.insert(g.indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z)});
            g.indices.insert(g.indices.end(), {at(x + 1, z), at(x, z + 1), at(x + 1, z + 1)});
        }
    }
    return g;
}

/// Gives its object's mesh collider the same mesh again every frame, as a refresher that
/// cannot tell an unchanged mesh would.
struct SameMeshAgain : eng::Script {
    Grid mesh;
    void lateUpdate() override {
        gameObject().getComponent<eng::MeshCollider>()->setMesh(mesh.vertices, mesh.indices);
    }
};

class Sleep : public ::testing::Test {
  protected:
    Sleep() {
        eng::registerPhysics(types);
        types.add<SameMeshAgain, eng::Script>("SameMeshAgain");
        runtime.addModule(physics);
    }

    /// Small boxes of two shapes (slices and chunks) dropped in a ring just above the bowl's
    /// floor, a little turned, low enough that none goes through its one layer of triangles.
    std::vector<eng::Rigidbody*> dropPieces(int n) {
        std::vector<eng::Rigidbody*> out;
        for (int i = 0; i < n; ++i) {
            eng::GameObject& o = runtime.createObject("piece" + std::to_string(i));
            const float a = 6.2831853f * float(i) / float(n);
            o.transform().setPosition(
                {0.5f * std::cos(a), 0.055f + 0.002f * float(i), 0.5f * std::sin(a)});
            o.transform().setLocalEulerAngles({10.0f * float(i % 3), 37.0f * float(i), 5.0f});
            o.addComponent<eng::BoxCollider>().setSize(i % 2 == 0 ? glm::vec3(0.12f, 0.04f, 0.08f)
                                                                  : glm::vec3(0.06f));
            out.push_back(&o.addComponent<eng::Rigidbody>());
        }
        return out;
    }
    void seconds(float s) {
        for (int i = 0, n = static_cast<int>(std::lround(s / kFrame)); i < n; ++i)
            runtime.step(kFrame);
    }
    static int asleep(const std::vector<eng::Rigidbody*>& bodies) {
        int n = 0;
        for (const eng::Rigidbody* b : bodies) n += b->isSleeping();
        return n;
    }

    eng::TypeRegistry types;
    eng::Physics physics;
    eng::Runtime runtime{types};
};

TEST_F(Sleep, PiecesRestingOnAGroundAllFallAsleep) {
    struct Case {
        const char* ground;
        std::function<void(eng::GameObject&, const Grid&)> make;
    };
    const Case cases[] = {
        {"a static mesh",
         [](eng::GameObject& g, const Grid& m) {
             g.addComponent<eng::MeshCollider>().setMesh(m.vertices, m.indices);
         }},
        {"a static mesh given the same mesh every frame",
         [](eng::GameObject& g, const Grid& m) {
             g.addComponent<eng::MeshCollider>().setMesh(m.vertices, m.indices);
             g.addComponent<SameMeshAgain>().mesh = m;
         }},
        {"the mesh of a kinematic body that stays put",
         [](eng::GameObject& g, const Grid& m) {
             g.addComponent<eng::MeshCollider>().setMesh(m.vertices, m.indices);
             g.addComponent<eng::Rigidbody>().setKinematic(true);
         }},
        {"a box",
         [](eng::GameObject& g, const Grid&) {
             g.addComponent<eng::BoxCollider>().setSize({3, 0.1f, 3});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ground);
        eng::GameObject& ground = runtime.createObject("ground");
        c.make(ground, bowl(24, 3.0f, 0.05f));
        seconds(0.2f);  // the ground stands before anything falls on it, as a scene's does
        const auto pieces = dropPieces(12);
        seconds(10.0f);
        EXPECT_EQ(asleep(pieces), static_cast<int>(pieces.size()));
        for (auto* b : pieces) EXPECT_GT(b->position().y, 0.0f) << b->gameObject().name();
        runtime.destroy(ground);
        for (auto* b : pieces) runtime.destroy(b->gameObject());
        runtime.step(kFrame);
    }
}

TEST_F(Sleep, AKinematicBodyAsleepWakesWhatRestsOnItWhenItMovesAgain) {
    eng::GameObject& tray = runtime.createObject("tray");
    const Grid m = bowl(24, 3.0f, 0.05f);
    tray.addComponent<eng::MeshCollider>().setMesh(m.vertices, m.indices);
    auto& body = tray.addComponent<eng::Rigidbody>();
    body.setKinematic(true);
    seconds(0.2f);
    const auto pieces = dropPieces(12);
    seconds(10.0f);
    ASSERT_EQ(asleep(pieces), static_cast<int>(pieces.size()));
    EXPECT_TRUE(body.isSleeping());

    std::vector<float> before;
    for (auto* b : pieces) before.push_back(b->position().y);
    for (int i = 1; i <= 30; ++i) {  // half a second up by 0.15 m, pieces carried along
        tray.transform().setPosition({0, 0.005f * float(i), 0});
        runtime.step(kFrame);
    }
    EXPECT_FALSE(body.isSleeping());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_FALSE(pieces[i]->isSleeping()) << i;
        EXPECT_NEAR(pieces[i]->position().y - before[i], 0.15f, 0.03f) << i;
    }
    seconds(10.0f);
    EXPECT_EQ(asleep(pieces), static_cast<int>(pieces.size()));
    EXPECT_TRUE(body.isSleeping());
}

}  // namespace

namespace {

TEST_F(Sleep, LoosePiecesPassThroughEachOtherAndEachRestsAsleepOnTheGround) {
    // A column of boxes dropped onto a box floor: ordinary bodies stack on each other, loose
    // pieces fall through each other to the floor, and still stand on it and on ordinary bodies.
    struct Case {
        const char* what;
        bool loose;
        bool allOnTheFloor;
    };
    const Case cases[] = {{"ordinary bodies rest on each other", false, false},
                          {"loose pieces all reach the floor", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::GameObject& floor = runtime.createObject("floor");
        floor.addComponent<eng::BoxCollider>().setSize({3, 0.1f, 3});
        std::vector<eng::Rigidbody*> column;
        for (int i = 0; i < 5; ++i) {
            eng::GameObject& o = runtime.createObject("box" + std::to_string(i));
            o.transform().setPosition({0.0f, 0.2f + 0.12f * float(i), 0.0f});
            o.addComponent<eng::BoxCollider>().setSize(glm::vec3(0.1f));
            auto& body = o.addComponent<eng::Rigidbody>();
            body.setPassesThroughPieces(c.loose);
            column.push_back(&body);
        }
        // One ordinary body beside the column: loose pieces still land on it.
        eng::GameObject& block = runtime.createObject("block");
        block.transform().setPosition({0.6f, 0.1f, 0.0f});
        block.addComponent<eng::BoxCollider>().setSize(glm::vec3(0.1f));
        block.addComponent<eng::Rigidbody>();
        eng::GameObject& onBlock = runtime.createObject("onBlock");
        onBlock.transform().setPosition({0.6f, 0.4f, 0.0f});
        onBlock.addComponent<eng::BoxCollider>().setSize(glm::vec3(0.1f));
        auto& rider = onBlock.addComponent<eng::Rigidbody>();
        rider.setPassesThroughPieces(c.loose);
        seconds(6.0f);
        int onFloor = 0;  // a box on the floor has its centre at 0.1
        for (auto* b : column) onFloor += std::abs(b->position().y - 0.1f) < 0.02f;
        EXPECT_EQ(onFloor == 5, c.allOnTheFloor) << onFloor << " on the floor";
        EXPECT_NEAR(rider.position().y, 0.2f, 0.03f) << "on the ordinary block either way";
        EXPECT_EQ(asleep(column), 5);
        for (auto* b : column) runtime.destroy(b->gameObject());
        runtime.destroy(floor);
        runtime.destroy(block);
        runtime.destroy(onBlock);
        runtime.step(kFrame);
    }
}

}  // namespace
