// The squish deformer of the activities: a held finger dents the slime, the springs bring it
// back, the "Squesh" sound follows the finger; and the mends: flat and mirrored scales, a kept
// velocity share above 1, a cancelled touch, missing references.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/activities/shared/MeshDeformerInputSlime.h"
#include "game/activities/shared/MeshDeformerSlime.h"
#include "tests/kits/deform/DeformFixture.h"

namespace test {
namespace {

using game::MeshDeformerInputSlime;
using game::MeshDeformerSlime;

class MeshDeformerSlimeTest : public DeformFixture {
  protected:
    /// A slime as the scenes give it: a mesh collider (rays hit its mesh), the deformer with
    /// the scene's values, the finger's script, and, unless told not to, "Squesh".
    void build(bool withSquesh = true) {
        slimeObj = &slime("slime", {0, 0, 0}, true);
        deformer = &slimeObj->addComponent<MeshDeformerSlime>();
        deformer->velocityModified = 1.0f;
        deformer->attenutedReducer = 0.2f;
        finger = &make("GameManager").addComponent<MeshDeformerInputSlime>();
        if (withSquesh) {
            sound = &make("Squesh").addComponent<eng::AudioSource>();
            sound->playOnAwake = false;
            sound->loop = true;
            sound->clip = rt().resources().load<eng::AudioClip>("Slime/Sounds/Squish");
        }
        step();  // start
    }
    float fromRest() const {
        return farthest(deformer->displacedVertices, deformer->originalVertices);
    }
    /// The vertices as drawn against the rest shape.
    float drawnFromRest() const {
        return farthest(deformer->deformingMesh->vertices(), deformer->originalVertices);
    }
    bool playing() const { return sound->isPlaying(); }
    int elseLines() const {
        int n = 0;
        for (const auto& l : logs.lines()) n += l.text == "Oh i m from main else " ? 1 : 0;
        return n;
    }
    glm::vec2 centre() const { return screenOf({0, 0, 0}); }
    /// Off every collider.
    glm::vec2 empty() const { return screenOf({1.5f, 1.5f, 0}); }

    eng::GameObject* slimeObj = nullptr;
    MeshDeformerSlime* deformer = nullptr;
    MeshDeformerInputSlime* finger = nullptr;
    eng::AudioSource* sound = nullptr;
};

TEST_F(MeshDeformerSlimeTest, ASquishDentsTheMeshAndItSpringsBackToRestWithinAThousandthIn3s) {
    build();
    ASSERT_NE(deformer->deformingMesh, nullptr);
    ASSERT_NE(deformer->deformingMesh, blob()) << "the object's own copy";
    const std::size_t front = frontVertex(deformer->originalVertices);
    const float rayBefore = rayDistance(centre());

    hold(centre(), 30);
    EXPECT_TRUE(playing());
    const float dent = deformer->displacedVertices[front].z - deformer->originalVertices[front].z;
    EXPECT_GT(dent, 0.02f) << "the front is pushed in";
    EXPECT_EQ(drawnFromRest(), fromRest()) << "the mesh shows the displaced vertices";
    EXPECT_NEAR(rayDistance(centre()), rayBefore, 1e-4f) << "the collider keeps its own shape";

    lift(centre());
    EXPECT_FALSE(playing());
    for (int f = 0; f < 180; ++f) {
        step();
        ASSERT_LT(fromRest(), 1.0f) << "finite and bounded, frame " << f;
    }
    EXPECT_LT(fromRest(), 1e-3f);
    EXPECT_LT(drawnFromRest(), 1e-3f);
    EXPECT_EQ(blob()->vertices(), deformer->originalVertices) << "the shared asset is untouched";
    EXPECT_EQ(errors(), 0);
}

TEST_F(MeshDeformerSlimeTest, AMeshAtRestStaysExactlyAtRestAndIsNotWrittenAgain) {
    build();
    const auto revision = deformer->deformingMesh->revision();
    const glm::vec3* storage = deformer->displacedVertices.data();
    step(120);
    EXPECT_EQ(deformer->displacedVertices, deformer->originalVertices);
    EXPECT_EQ(deformer->vertexVelocities,
              std::vector<glm::vec3>(deformer->originalVertices.size()));
    EXPECT_EQ(deformer->deformingMesh->revision(), revision);
    hold(centre(), 10);
    EXPECT_EQ(deformer->displacedVertices.data(), storage) << "the arrays are never remade";
}

// Each of these once turned the slime to NaN for good or threw it apart. Now it stays finite
// and bounded; damped, it comes back to rest. A share above 1 is kept at 1: no damping, so
// the slime wobbles on, but within the reach of its push.
TEST_F(MeshDeformerSlimeTest, FlatMirroredAndOverlivelySlimesStayFiniteAndBounded) {
    struct Case {
        const char* name;
        glm::vec3 scale;
        float velocityModified;
        bool dents, settles;
    } cases[] = {
        {"flat along x", {0, 1, 1}, 1.0f, false, true},
        {"nearly flat along x", {1e-9f, 1, 1}, 1.0f, false, true},
        {"flat along y (no inverse)", {1, 0, 1}, 1.0f, false, true},
        {"mirrored along x", {-1, 1, 1}, 1.0f, true, true},
        {"a kept share above 1", {1, 1, 1}, 1.5f, true, false},
        {"a negative kept share", {1, 1, 1}, -0.5f, false, true},
    };
    build();
    // The sphere collider takes the largest axis, so the finger still lands on a flat slime.
    slimeObj->getComponent<eng::MeshCollider>()->setEnabled(false);
    slimeObj->addComponent<eng::SphereCollider>().setRadius(0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        deformer->displacedVertices = deformer->originalVertices;
        std::fill(deformer->vertexVelocities.begin(), deformer->vertexVelocities.end(),
                  glm::vec3(0.0f));
        slimeObj->transform().setLocalScale(c.scale);
        deformer->velocityModified = c.velocityModified;
        host.physics().syncTransforms();
        hold(centre(), 20);
        const float pushed = fromRest();
        EXPECT_EQ(pushed > 0.01f, c.dents) << pushed;
        lift(centre());
        for (int f = 0; f < 180; ++f) {
            step();
            ASSERT_LE(fromRest(), std::max(3.0f * pushed, 1e-6f)) << "finite, bounded: " << f;
        }
        if (c.settles) {
            EXPECT_LT(fromRest(), 1e-3f);
        }
        EXPECT_EQ(deformer->uniformScale, std::fabs(c.scale.x));
    }
}

TEST_F(MeshDeformerSlimeTest, TheSquishSoundStartsAndStopsWithTheFinger) {
    build();
    eng::GameObject& table = make("table");
    table.transform().setPosition({-1.2f, 0, 0});
    table.addComponent<eng::BoxCollider>();
    host.physics().syncTransforms();
    const glm::vec2 onTable = screenOf({-1.2f, 0, 0});

    hold(onTable, 5);
    EXPECT_FALSE(playing()) << "an object without a deformer starts nothing";
    EXPECT_EQ(fromRest(), 0.0f);
    touch(eng::TouchPhase::Moved, centre());
    EXPECT_TRUE(playing());
    touch(eng::TouchPhase::Moved, onTable);
    EXPECT_TRUE(playing()) << "nor does it stop anything";
    EXPECT_EQ(elseLines(), 0);
    touch(eng::TouchPhase::Moved, empty());
    EXPECT_FALSE(playing()) << "off every collider the sound stops";
    EXPECT_EQ(elseLines(), 1);
    touch(eng::TouchPhase::Stationary, empty());
    EXPECT_EQ(elseLines(), 2) << "each frame the finger is held on empty space";
    touch(eng::TouchPhase::Moved, centre());
    EXPECT_TRUE(playing());
    lift(centre());
    EXPECT_FALSE(playing());

    // A touch the system takes away ends the squish as a lift does.
    hold(centre(), 5);
    ASSERT_TRUE(playing());
    touch(eng::TouchPhase::Canceled, centre());
    EXPECT_FALSE(playing());
    step(3);
    EXPECT_FALSE(playing());
    EXPECT_EQ(errors(), 0);
}

TEST_F(MeshDeformerSlimeTest, WithoutSqueshItDentsSilently) {
    build(false);
    hold(centre(), 10);
    EXPECT_GT(fromRest(), 0.01f);
    touch(eng::TouchPhase::Moved, empty());
    lift(empty());
    EXPECT_EQ(elseLines(), 0) << "the line goes with the sound it stops";
    EXPECT_TRUE(logs.lines().empty());
}

TEST_F(MeshDeformerSlimeTest, MissingReferencesGiveOneErrorLineEachAndTheRestGoesOn) {
    build();
    // A deformer on an object without a mesh, and a "Squesh" that cannot sound: one line
    // each, however long the finger holds.
    eng::GameObject& bare = make("bare");
    bare.transform().setPosition({1.2f, 0, 0});
    bare.addComponent<eng::SphereCollider>();
    bare.addComponent<MeshDeformerSlime>();
    sound->gameObject().setName("Old Squesh");
    make("Squesh");
    host.physics().syncTransforms();
    hold(screenOf({1.2f, 0, 0}), 10);
    lift(screenOf({1.2f, 0, 0}));
    hold(centre(), 10);
    EXPECT_GT(fromRest(), 0.01f) << "the slime with a mesh dents all the same";
    lift(centre());
    EXPECT_EQ(errors(), 2);
    EXPECT_TRUE(logs.containsError("MeshDeformerSlime on /bare: no mesh to deform"));
    EXPECT_TRUE(logs.containsError("the object \"Squesh\" has no AudioSource"));

    // No main camera: one line, and the lift still stops the sound.
    logs.clear();
    rt().find("Squesh")->setName("gone");
    sound->gameObject().setName("Squesh");
    hold(centre(), 5);
    ASSERT_TRUE(playing());
    camera->setEnabled(false);
    for (int f = 0; f < 10; ++f) touch(eng::TouchPhase::Stationary, centre());
    lift(centre());
    EXPECT_FALSE(playing());
    EXPECT_EQ(errors(), 1);
    EXPECT_TRUE(logs.containsError("no main camera"));
}

TEST_F(MeshDeformerSlimeTest, EveryFieldIsReflectedAndTheArraysKeepTheirLength) {
    build();
    const eng::TypeInfo* type = registered.types.find("MeshDeformerSlime");
    ASSERT_NE(type, nullptr);
    std::vector<std::string> names;
    for (const auto& f : type->fields) names.push_back(f.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"springForce", "damping", "deformingMesh",
                                        "originalVertices", "displacedVertices", "vertexVelocities",
                                        "uniformScale", "velocityModified", "attenutedReducer"}));
    const eng::TypeInfo* input = registered.types.find("MeshDeformerInputSlime");
    ASSERT_NE(input, nullptr);
    ASSERT_EQ(input->fields.size(), 2u);
    EXPECT_EQ(input->fields[0].name, "force");
    EXPECT_EQ(input->fields[1].name, "forceOffset");

    const eng::FieldInfo* displaced = type->findField("displacedVertices");
    const std::size_t n = deformer->originalVertices.size();
    eng::Value::List shorter(n - 1, eng::Value(glm::vec3(0.0f)));
    displaced->set(static_cast<eng::Component*>(deformer), eng::Value(shorter));
    EXPECT_EQ(deformer->displacedVertices.size(), n);
    EXPECT_TRUE(logs.containsError("displacedVertices holds"));

    // The same length is taken, and the mesh shows it in the next step.
    eng::Value::List moved;
    for (const auto& v : deformer->originalVertices) moved.emplace_back(v * 1.01f);
    displaced->set(static_cast<eng::Component*>(deformer), eng::Value(moved));
    step();
    EXPECT_GT(drawnFromRest(), 0.004f);
    EXPECT_EQ(errors(), 1);
}

}  // namespace
}  // namespace test
