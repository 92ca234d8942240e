// The kit's slime deformer: a dent under the held finger that springs back and then sleeps,
// on the object's own copy of its mesh, switched by its enabled flag.
#include <gtest/gtest.h>

#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "kits/deform/SlimeDeformer.h"
#include "tests/kits/deform/DeformFixture.h"

namespace test {
namespace {

using kits::deform::SlimeDeformer;

// Presses a simulated finger on slimes and follows the mesh through dent, spring back and sleep,
// measuring its distance from the shape the deformer recorded at its start. `deformer` adds the
// component and steps once so that the original shape and the object's own mesh copy exist before
// they are read. Touches go through the host's input, one frame each, and a press lasts until
// `lift`, so state carries from one `hold` to the next unless the finger is raised. The tests also
// cover UI in the way, switching off, odd scales, mesh colliders and missing parts.
class SlimeDeformerTest : public DeformFixture {
  protected:
    SlimeDeformer& deformer(eng::GameObject& o) {
        auto& d = o.addComponent<SlimeDeformer>();
        step();  // start
        return d;
    }
    float fromRest(const SlimeDeformer& d) {
        return farthest(drawnOf(d.gameObject()).vertices(), d.originalVertices());
    }
    glm::vec2 centre() const { return screenOf({0, 0, 0}); }
};

TEST_F(SlimeDeformerTest, ADentUnderTheHeldFingerSpringsBackToRestAndSleeps) {
    eng::GameObject& a = slime("a");
    eng::GameObject& b = slime("b", {2.0f, 0, 0});  // shares the mesh asset, never touched
    SlimeDeformer& d = deformer(a);
    SlimeDeformer& other = deformer(b);
    // Taken only after the deformer has started, because until then the object still draws the
    // shared mesh.
    const eng::Mesh& mesh = drawnOf(a);
    ASSERT_NE(&mesh, blob().get()) << "the dent goes into the object's own copy";
    const std::size_t front = frontVertex(d.originalVertices());
    // The addresses are kept to show later that the vertex and normal arrays were not reallocated
    // while the dent was written.
    const glm::vec3* storage = mesh.vertices().data();
    const glm::vec3* normals = mesh.normals().data();

    hold(centre(), 30);
    EXPECT_TRUE(d.squishing());
    EXPECT_FALSE(d.sleeping());
    // The camera looks along +Z, so a front vertex pushed inward gains z and the difference is
    // positive.
    const float dent = mesh.vertices()[front].z - d.originalVertices()[front].z;
    EXPECT_GT(dent, 0.02f) << "the front is pushed in, away from the camera";
    EXPECT_EQ(mesh.vertices()[front], d.displacedVertices()[front]);
    EXPECT_EQ(mesh.vertices().data(), storage) << "written in place, frame after frame";
    EXPECT_EQ(mesh.normals().data(), normals);

    lift(centre());
    for (int f = 0; f < 180; ++f) {
        step();
        // `farthest` gives infinity for a point that is not finite, so this one bound also catches
        // NaN. It is fatal, to stop at the first bad frame.
        ASSERT_LT(fromRest(d), 1.0f) << "finite and bounded, frame " << f;
    }
    EXPECT_LT(fromRest(d), 1e-3f);
    // The last wobbles die out far below a pixel; then it sleeps, exactly at rest.
    for (int f = 0; f < 180 && !d.sleeping(); ++f) step();
    EXPECT_TRUE(d.sleeping());
    // Exactly zero, where the check above allowed 1e-3: going to sleep has to put the vertices
    // back on the rest shape, not merely stop near it.
    EXPECT_EQ(fromRest(d), 0.0f);
    EXPECT_EQ(mesh.normals(), blob()->normals()) << "and the mesh's own normals";
    const auto revision = mesh.revision();
    step(10);
    EXPECT_EQ(mesh.revision(), revision) << "a sleeping slime writes nothing";

    // The second deformer was never pressed, so it is still asleep, and a dent in one slime did
    // not reach the other through the mesh they both started from.
    EXPECT_TRUE(other.sleeping());
    EXPECT_EQ(blob()->vertices(), d.originalVertices()) << "the shared asset kept its shape";
    EXPECT_EQ(errors(), 0);
}

TEST_F(SlimeDeformerTest, PressesThatBeginOnUiDoNotSquish) {
    eng::GameObject& a = slime("a");
    SlimeDeformer& d = deformer(a);
    eng::GameObject& canvas = make("Canvas");
    canvas.addComponent<eng::Canvas>();
    eng::GameObject& panel = make("Panel", &canvas);
    auto& rect = panel.addComponent<eng::UIRect>();
    // With both anchors on the canvas corner, `anchoredPosition` is an offset from there, so the
    // slime's screen point can be used directly to cover it.
    rect.anchorMin = rect.anchorMax = {0, 0};
    rect.anchoredPosition = centre();
    rect.sizeDelta = {200, 200};
    panel.addComponent<eng::Image>();

    hold(centre(), 20);
    EXPECT_FALSE(d.squishing());
    EXPECT_TRUE(d.sleeping());
    EXPECT_EQ(fromRest(d), 0.0f);
    // Sliding off the panel onto the slime is still the same press.
    touch(eng::TouchPhase::Moved, centre() + glm::vec2(0, 150));
    EXPECT_FALSE(d.squishing());
    // Ends the press that began on the panel. The next `hold` then starts a new one, which is
    // judged afresh.
    lift(centre());

    panel.setActive(false);
    hold(centre(), 5);
    EXPECT_TRUE(d.squishing()) << "with the panel gone the same spot squishes";
}

TEST_F(SlimeDeformerTest, SwitchedOffItNeitherDentsNorKeepsADent) {
    eng::GameObject& a = slime("a");
    SlimeDeformer& d = deformer(a);
    // The finger is not lifted anywhere in this test, so it is still down when the deformer is
    // switched off and on again.
    hold(centre(), 15);
    ASSERT_GT(fromRest(d), 0.01f);

    d.setEnabled(false);
    EXPECT_EQ(fromRest(d), 0.0f) << "whole again at once";
    for (int f = 0; f < 15; ++f) touch(eng::TouchPhase::Stationary, centre());
    // A force given by call is ignored while switched off, just like the finger.
    d.addDeformingForce({0, 0, -0.6f}, 10.0f);
    step();
    EXPECT_EQ(fromRest(d), 0.0f);
    EXPECT_FALSE(d.squishing());

    d.setEnabled(true);
    // These touches are only Stationary: the press that began before the switch is taken up again
    // without a new Began.
    for (int f = 0; f < 10; ++f) touch(eng::TouchPhase::Stationary, centre());
    EXPECT_GT(fromRest(d), 0.01f) << "switched on again, the held finger dents";
}

TEST_F(SlimeDeformerTest, AFlatOrMirroredSlimeStaysFiniteAndSpringsBack) {
    // With an axis at 0 the scale has no inverse, and at 1e-8 the inverse is 1e8, so a push in
    // world space has no usable counterpart in the mesh; these slimes must not move at all. A
    // mirrored scale can be inverted and dents like any other.
    struct Case {
        const char* name;
        glm::vec3 scale;
        bool dents;
    } cases[] = {
        {"flat along x", {0, 1, 1}, false}, {"nearly flat", {1e-8f, 1, 1}, false},
        {"flat along y", {1, 0, 1}, false}, {"mirrored", {-1, 1, 1}, true},
        {"doubled", {2, 2, 2}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::GameObject& o = slime(c.name);
        o.transform().setLocalScale(c.scale);
        host.physics().syncTransforms();  // the sphere collider takes the largest axis
        SlimeDeformer& d = deformer(o);
        // Both ways of pushing are tried, the direct call and the finger.
        d.addDeformingForce({0, 0, -0.6f}, 10.0f);
        hold(centre(), 20);
        if (c.dents) {
            EXPECT_GT(fromRest(d), 0.01f);
        } else {
            // The collider keeps its full radius on a flat slime, since the largest axis is still
            // 1, so the zero does not come from a finger that missed.
            EXPECT_EQ(fromRest(d), 0.0f);
        }
        lift(centre());
        step(180);
        EXPECT_LT(fromRest(d), 1e-3f);
        // Every case puts its slime at the origin. Left active, this one would stand in the way of
        // the next one's finger.
        o.setActive(false);
    }
}

TEST_F(SlimeDeformerTest, AMeshColliderKeepsTheRestShapeUnderADent) {
    eng::GameObject& a = slime("a", {0, 0, 0}, true);
    SlimeDeformer& d = deformer(a);
    const float before = rayDistance(centre());
    hold(centre(), 30);
    ASSERT_GT(fromRest(d), 0.02f);
    // The visible front has moved inward, but the ray still stops at the old distance, so the
    // collider was not given the dented vertices.
    EXPECT_NEAR(rayDistance(centre()), before, 1e-4f) << "rays hit the slime's own shape";
    EXPECT_TRUE(a.getComponent<eng::MeshCollider>()->hasMesh());

    // A skinned slime's collider takes the shape as drawn, its blend weights baked.
    lift(centre());
    a.setActive(false);
    auto squashed = eng::meshes::sphere(0.5f, 24, 12);
    eng::addProceduralBlendShape(*squashed, "squash", eng::BlendShapeKind::Squash, 0.4f);
    eng::GameObject& s = make("skinned");
    auto& skin = s.addComponent<eng::SkinnedMeshRenderer>();
    skin.sharedMesh = squashed;
    // Set before the deformer starts, because the collider is checked straight after that first
    // step.
    skin.setBlendShapeWeight(0, 60.0f);
    auto& collider = s.addComponent<eng::MeshCollider>();
    deformer(s);
    EXPECT_EQ(collider.vertices(), skin.bakedVertices());
}

TEST_F(SlimeDeformerTest, MissingPartsGiveOneErrorLineAndNothingElse) {
    eng::GameObject& bare = make("bare");
    // The collider gives the finger something to hit, so the missing mesh is the only part at
    // fault.
    bare.addComponent<eng::SphereCollider>();
    host.physics().syncTransforms();
    SlimeDeformer& d = deformer(bare);
    hold(centre(), 10);
    lift(centre());
    EXPECT_EQ(errors(), 1);
    EXPECT_TRUE(logs.containsError("SlimeDeformer on /bare: no mesh"));
    EXPECT_EQ(d.mesh(), nullptr);

    // Without a main camera nothing can be aimed at: one line for every deformer there is.
    deformer(slime("a"));
    deformer(slime("b", {2, 0, 0}));
    // Switched off only after both deformers have started. `centre()` still works, since the
    // fixture keeps its own pointer to the camera.
    camera->setEnabled(false);
    hold(centre(), 10);
    // One more than before, although two deformers ran for ten frames: the message is shared and
    // names no object.
    EXPECT_EQ(errors(), 2);
    EXPECT_TRUE(logs.containsError("SlimeDeformer: no main camera"));
}

}  // namespace
}  // namespace test
