// Mesh damage and repair: dents that reach as far as their radius and no deeper than the cap,
// a repair at its speed per physics step that ends exactly on the rest shape, and the restore.
#include <gtest/gtest.h>

#include <cmath>

#include "kits/deform/MeshDamage.h"
#include "tests/kits/deform/DeformFixture.h"

namespace test {
namespace {

using kits::deform::MeshDamage;

// Hits slimes with known displacements and compares the drawn vertices with the rest shape that
// MeshDamage recorded at its start. `damageable` adds the component and steps once, and that step
// has to come before any hit or comparison, since the rest shape does not exist earlier. The tests
// follow a dent from the hit through gradual repair or instant restore back to exact equality, and
// cover hits and repairs that must be ignored.
class MeshDamageTest : public DeformFixture {
  protected:
    MeshDamage& damageable(eng::GameObject& o) {
        auto& d = o.addComponent<MeshDamage>();
        step();  // start: the mesh is taken and its rest shape recorded
        return d;
    }
    float fromRest(MeshDamage& d) {
        return farthest(drawnOf(d.gameObject()).vertices(), d.restVertices());
    }
};

TEST_F(MeshDamageTest, AHitDentsWithinItsRadiusAndNoDeeperThanTheCap) {
    // Hits are given in world units and the result in mesh units. On the doubled object the front
    // lies at 0.5 * 2 = 1.0, and a push of 0.4 becomes 0.4 / 2 = 0.2 in the mesh. A push of 1.0
    // stops at the cap of 0.3. The point at z = -2 is 1.5 from the front vertex, too far to move
    // it.
    struct Case {
        const char* name;
        float scale;
        glm::vec3 point, displacement;  // world
        float front;                    // how far the front vertex moves, mesh units
    } cases[] = {
        {"a hit", 1.0f, {0, 0, -0.5f}, {0, 0, 0.2f}, 0.2f},
        {"past the cap", 1.0f, {0, 0, -0.5f}, {0, 0, 1.0f}, 0.3f},
        {"on a doubled object", 2.0f, {0, 0, -1.0f}, {0, 0, 0.4f}, 0.2f},
        {"out of reach", 1.0f, {0, 0, -2.0f}, {0, 0, 0.2f}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::GameObject& o = slime(c.name);
        o.transform().setLocalScale(glm::vec3(c.scale));
        MeshDamage& d = damageable(o);
        d.addDamage(c.point, c.displacement);
        const auto& now = drawnOf(o).vertices();
        const auto& rest = d.restVertices();
        // The radius is compared with rest vertices, so the hit point has to be in mesh space too.
        const glm::vec3 local = o.transform().inverseTransformPoint(c.point);
        for (std::size_t i = 0; i < rest.size(); ++i) {
            const float moved = glm::length(now[i] - rest[i]);
            if (glm::length(rest[i] - local) >= d.radius) {
                // Exact equality: a vertex out of reach must not be written with even a rounding
                // error.
                ASSERT_EQ(moved, 0.0f) << "vertex " << i << " is out of the dent's reach";
            }
            ASSERT_LE(moved, d.maxDeformation + 1e-6f) << "vertex " << i;
        }
        const std::size_t front = frontVertex(rest);
        EXPECT_NEAR(now[front].z - rest[front].z, c.front, 1e-4f);
        EXPECT_NEAR(d.damage(), c.front, 1e-4f);
        // A hit that reaches no vertex is not counted as one.
        EXPECT_EQ(d.hits(), c.front > 0.0f ? 1 : 0);
        EXPECT_EQ(d.damaged(), c.front > 0.0f);
        o.setActive(false);
    }
    // Compared with a newly made sphere, because `blob()` is the very mesh that might have been
    // changed.
    EXPECT_EQ(blob()->vertices(), eng::meshes::sphere(0.5f, 24, 12)->vertices())
        << "the shared asset is never damaged";
}

TEST_F(MeshDamageTest, RepairMovesAtItsSpeedEachPhysicsStepAndEndsExactlyOnTheRestShape) {
    const float fixed = rt().time().fixedDeltaTime;
    for (float speed : {0.45f, 1.3f}) {
        SCOPED_TRACE(speed);
        eng::GameObject& o = slime("car");
        MeshDamage& d = damageable(o);
        // A copy, taken before the dent, so it still holds the original normals at the end.
        const auto normals = drawnOf(o).normals();
        d.addDamage({0, 0, -0.5f}, {0, 0, 0.2f});
        // The last call usually has less than a full move left. If the fixed step were 0.02, speed
        // 0.45 would move 0.009 a call, and a dent of 0.2 would need 23 calls: 22 full ones making
        // 0.198, then 0.002. The loop therefore checks only the first `calls - 1`, and the last is
        // checked separately for landing exactly on the rest shape.
        const int calls = static_cast<int>(std::ceil(d.damage() / (speed * fixed)));
        for (int k = 1; k < calls; ++k) {
            const float before = d.damage();
            d.repair(speed);
            ASSERT_NEAR(before - d.damage(), speed * fixed, 1e-5f) << "call " << k;
        }
        EXPECT_TRUE(d.damaged());
        d.repair(speed);
        EXPECT_FALSE(d.damaged());
        EXPECT_EQ(drawnOf(o).vertices(), d.restVertices());
        EXPECT_EQ(drawnOf(o).normals(), normals) << "the mesh's own normals come back too";
        o.setActive(false);
    }
}

TEST_F(MeshDamageTest, ANoRepairAnInstantRestoreAndNoDamageWhileSwitchedOff) {
    eng::GameObject& o = slime("car");
    MeshDamage& d = damageable(o);
    d.damageAt({0, 0, -0.5f});  // toward the origin, dentDepth deep
    const std::size_t front = frontVertex(d.restVertices());
    EXPECT_NEAR(drawnOf(o).vertices()[front].z - d.restVertices()[front].z, d.dentDepth, 1e-4f);
    const float dented = d.damage();
    // Infinity counts as unusable too; it is not a way to ask for an instant repair.
    for (float speed : {0.0f, -1.0f, NAN, INFINITY}) d.repair(speed);
    EXPECT_EQ(d.damage(), dented) << "a repair without a usable speed does nothing";

    d.setEnabled(false);
    d.addDamage({0, 0.5f, 0}, {0, -0.2f, 0});
    EXPECT_EQ(d.damage(), dented);
    // Still the one hit from `damageAt`: the hit made while switched off is not counted.
    EXPECT_EQ(d.hits(), 1);
    d.restore();  // repairs are never refused
    EXPECT_EQ(fromRest(d), 0.0f);
    EXPECT_FALSE(d.damaged());

    // Switched on first, so that the next hit is turned away for its NaN and not because the
    // component is off.
    d.setEnabled(true);
    d.addDamage({0, 0, -0.5f}, {0, 0, NAN});
    EXPECT_FALSE(d.damaged());
    EXPECT_TRUE(logs.containsError("MeshDamage on /car: a hit that is not finite is ignored"));
}

TEST_F(MeshDamageTest, WithoutAMeshOneErrorLineAndNothingElse) {
    MeshDamage& d = damageable(make("bare"));
    d.addDamage({0, 0, 0}, {0, 0, 0.2f});
    d.repair(1.0f);
    d.restore();
    step(3);
    // The start, three calls and three more frames all meet the missing mesh, yet it is logged
    // once.
    EXPECT_EQ(errors(), 1);
    EXPECT_TRUE(logs.containsError("MeshDamage on /bare: no mesh to damage"));
}

}  // namespace
}  // namespace test
