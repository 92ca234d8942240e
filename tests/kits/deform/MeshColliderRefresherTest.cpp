// The mesh-collider refresher: rays hit the mesh as drawn once it refreshes, on request or
// following the drawn mesh's revisions, and a skinned mesh with its weights baked.
#include <gtest/gtest.h>

#include "kits/deform/MeshColliderRefresher.h"
#include "kits/deform/MeshDamage.h"
#include "tests/kits/deform/DeformFixture.h"

namespace test {
namespace {

using kits::deform::MeshColliderRefresher;
using kits::deform::MeshDamage;

// Measures the collider from outside, by the distance a camera ray travels before it hits, and
// compares that with dents made and undone by MeshDamage on the same object. `body` builds the
// slime and leaves its damage and refresher in the two pointers, so it must run before `dent` or
// any use of them. The refresher is tried on request, following the drawn mesh, on a skinned mesh
// and without a mesh collider.
class MeshColliderRefresherTest : public DeformFixture {
  protected:
    /// A slime with a mesh collider, its damage and a refresher.
    eng::GameObject& body(bool follow) {
        eng::GameObject& o = slime("body", {0, 0, 0}, true);
        damage = &o.addComponent<MeshDamage>();
        refresher = &o.addComponent<MeshColliderRefresher>();
        // Set before the first step, so the refresher starts in the chosen mode.
        refresher->followRevisions = follow;
        step();
        return o;
    }
    /// A dent of 0.2 straight at the camera's ray through the centre.
    void dent() { damage->addDamage({0, 0, -0.5f}, {0, 0, 0.2f}); }
    glm::vec2 centre() const { return screenOf({0, 0, 0}); }

    MeshDamage* damage = nullptr;
    MeshColliderRefresher* refresher = nullptr;
};

TEST_F(MeshColliderRefresherTest, AskedToRefreshTheColliderTakesTheMeshAsDrawn) {
    body(false);
    const float whole = rayDistance(centre());
    // The camera is at z = -3 and the front of the sphere at z = -0.5, which is 2.5 apart; the ray
    // starts 0.3 in front of the camera, leaving 2.2.
    ASSERT_NEAR(whole, 2.2f, 0.01f) << "from the near plane to the front";
    dent();
    step(3);
    EXPECT_NEAR(rayDistance(centre()), whole, 1e-4f) << "not following: the old shape";
    refresher->refresh();
    // The dent moves the front from z = -0.5 to -0.3, so the ray travels 0.2 farther.
    EXPECT_NEAR(rayDistance(centre()), whole + 0.2f, 0.01f);
    damage->restore();
    refresher->refresh();
    EXPECT_NEAR(rayDistance(centre()), whole, 1e-4f);
}

TEST_F(MeshColliderRefresherTest, FollowingItRefreshesOnceForEachChangeOfTheDrawnMesh) {
    body(true);
    const float whole = rayDistance(centre());
    const int atStart = refresher->refreshes();
    // The refresh at the start counts as one, so later checks are relative to it.
    EXPECT_EQ(atStart, 1);
    step(5);
    EXPECT_EQ(refresher->refreshes(), atStart) << "an unchanged mesh is not read again";
    dent();
    step();
    EXPECT_EQ(refresher->refreshes(), atStart + 1);
    EXPECT_NEAR(rayDistance(centre()), whole + 0.2f, 0.01f);
    // The limit of 60 keeps a repair that never finishes from hanging the test; the distance check
    // below then fails instead. The step after each repair lets the refresher see the last change
    // as well.
    for (int k = 0; k < 60 && damage->damaged(); ++k) {
        damage->repair(1.0f);
        step();
    }
    EXPECT_NEAR(rayDistance(centre()), whole, 1e-4f) << "the repaired shape is hit again";
}

TEST_F(MeshColliderRefresherTest, ASkinnedMeshIsReadWithItsWeightsBaked) {
    // A mesh of its own, because the blend shape is added to it in place.
    auto mesh = eng::meshes::sphere(0.5f, 24, 12);
    eng::addProceduralBlendShape(*mesh, "squash", eng::BlendShapeKind::Squash, 0.4f);
    eng::GameObject& o = make("skin");
    auto& skin = o.addComponent<eng::SkinnedMeshRenderer>();
    skin.sharedMesh = mesh;
    auto& collider = o.addComponent<eng::MeshCollider>();
    o.addComponent<MeshColliderRefresher>();
    step();
    // With the weight still at zero the baked shape equals the plain one; only the later check at
    // weight 100 tells the two apart.
    EXPECT_EQ(collider.vertices(), mesh->vertices());
    skin.setBlendShapeWeight(0, 100.0f);
    step();
    EXPECT_EQ(collider.vertices(), skin.bakedVertices());
}

TEST_F(MeshColliderRefresherTest, WithoutAMeshColliderOneErrorLineAndNothingElse) {
    eng::GameObject& o = slime("plain");
    auto& r = o.addComponent<MeshColliderRefresher>();
    step(3);
    r.refresh();
    // The frames and the explicit call together give one line, so the fault is reported once and
    // not on every try.
    EXPECT_EQ(errors(), 1);
    EXPECT_TRUE(logs.containsError("MeshColliderRefresher on /plain: no MeshCollider"));
    EXPECT_EQ(r.refreshes(), 0);
}

}  // namespace
}  // namespace test
