// Mesh colliders as a brush sees them: the triangle and texture coordinate under a ray hit
// however the collider is placed, shapes that follow the render mesh's revisions, and the
// refusal of values that are not finite.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/objects/RenderMeshSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/Renderer.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

/// A 2 x 2 quad in local XY facing -Z; uvs run 0..1 across it. Triangle 0 is the upper-left
/// half (y > x), triangle 1 the lower-right one.
struct Quad {
    // The corners run from -1 to 1, so a local point maps to its texture coordinate by (local + 1)
    // / 2.
    std::vector<glm::vec3> vertices{{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
    std::vector<unsigned> indices{0, 1, 2, 0, 2, 3};
    std::vector<glm::vec2> uvs{{0, 0}, {0, 1}, {1, 1}, {1, 0}};

    // Each call builds a separate mesh with the same contents, which the revision test uses to
    // swap one mesh for an equal one.
    std::shared_ptr<eng::Mesh> mesh() const {
        auto m = std::make_shared<eng::Mesh>();
        m->setVertices(vertices);
        m->setTriangles({indices.begin(), indices.end()});
        m->setUvs(uvs);
        return m;
    }
};

class MeshHit : public ::testing::Test {
  protected:
    // Some tests add a MeshCollider without calling setMesh on it; the mesh source set here is
    // what lets such a collider use the mesh its object draws.
    MeshHit() {
        eng::registerRender(types);
        eng::registerPhysics(types);
        runtime.addModule(physics);
        physics.setMeshSource(eng::renderMeshSource());
    }
    /// The ray that meets the collider's quad at local (x, y) head on.
    static eng::Ray rayAt(const eng::Transform& t, glm::vec2 local) {
        // Normalising makes the 3.0 below a world distance whatever the transform's scale. For a
        // quad at (0, 0, 10) and local (-0.5, 0.5) the ray starts at (-0.5, 0.5, 7) and runs along
        // +Z.
        const glm::vec3 dir = glm::normalize(t.transformDirection({0, 0, 1}));
        return {t.transformPoint({local.x, local.y, 0}) - 3.0f * dir, dir};
    }
    // Counts only lines at error level, so a test can tell an error said once from one repeated.
    int errors() const {
        int n = 0;
        for (const auto& l : logs.lines()) n += l.level == eng::LogLevel::Error;
        return n;
    }

    // The declaration order matters: the runtime is built from the types, the recorder from the
    // runtime's log, and destruction runs the other way round.
    eng::TypeRegistry types;
    eng::Physics physics;  // outlives the runtime
    eng::Runtime runtime{types};
    eng::LogRecorder logs{runtime.log()};
    Quad quad;
};

TEST_F(MeshHit, ARayHitNamesTheTriangleAndTheTextureCoordinateUnderIt) {
    struct Case {
        const char* name;
        /// Builds the collider; returns the transform the quad's local space is.
        std::function<eng::Transform&(eng::Runtime&, const Quad&)> make;
        // Allowed error of the texture coordinate on each axis.
        float tolerance;
    };
    const Case cases[] = {
        {"its own mesh, standing alone",
         [](eng::Runtime& rt, const Quad& q) -> eng::Transform& {
             auto& o = rt.createObject("quad");
             o.transform().setPosition({0, 0, 10});
             o.addComponent<eng::MeshCollider>().setMesh(q.vertices, q.indices, q.uvs);
             return o.transform();
         },
         1e-3f},
        {"turned and stretched",
         [](eng::Runtime& rt, const Quad& q) -> eng::Transform& {
             auto& o = rt.createObject("quad");
             o.transform().setPosition({3, -2, 10});
             o.transform().setEulerAngles({20, 30, 90});
             // The stretch is uneven on purpose: local (0.6, -0.2) becomes (1.2, -0.1) before
             // turning, yet its texture coordinate must stay (0.8, 0.4), since that belongs to the
             // quad's local space.
             o.transform().setLocalScale({2, 0.5f, 1});
             o.addComponent<eng::MeshCollider>().setMesh(q.vertices, q.indices, q.uvs);
             return o.transform();
         },
         1e-3f},
        {"the mesh its object draws",
         [](eng::Runtime& rt, const Quad& q) -> eng::Transform& {
             auto& o = rt.createObject("quad");
             o.transform().setPosition({0, 1, 6});
             o.addComponent<eng::MeshFilter>().sharedMesh = q.mesh();
             // No setMesh here: the triangles and texture coordinates have to come from the
             // MeshFilter above.
             o.addComponent<eng::MeshCollider>();
             return o.transform();
         },
         1e-3f},
        {"beside another shape of a kinematic body",
         [](eng::Runtime& rt, const Quad& q) -> eng::Transform& {
             auto& body = rt.createObject("tray");
             body.transform().setPosition({0, 0, 8});
             body.addComponent<eng::Rigidbody>().setKinematic(true);
             // A second shape on the same body, well below the rays. The hit must still be
             // credited to the quad's collider, with the quad's own offset and turn inside the
             // body taken into account.
             body.addComponent<eng::BoxCollider>().setCenter({0, -5, 0});
             auto& o = rt.createObject("quad", &body.transform());
             o.transform().setLocalPosition({0.5f, 0, 1});
             o.transform().setLocalEulerAngles({0, 0, 30});
             o.addComponent<eng::MeshCollider>().setMesh(q.vertices, q.indices, q.uvs);
             // The child's transform, not the body's, because the samples are given in the quad's
             // space.
             return o.transform();
         },
         1e-3f},
        {"a convex hull (the nearest triangle)",
         [](eng::Runtime& rt, const Quad& q) -> eng::Transform& {
             auto& o = rt.createObject("quad");
             o.transform().setPosition({0, 0, 10});
             auto& c = o.addComponent<eng::MeshCollider>();
             c.setMesh(q.vertices, q.indices, q.uvs);
             c.setConvex(true);
             return o.transform();
         },
         0.02f},  // the hull's margin lies a few millimetres off the triangles
    };
    // No sample lies on the diagonal y = x, where either triangle would be a fair answer. The
    // second falls in triangle 1 and the other three in triangle 0.
    const glm::vec2 samples[] = {{-0.5f, 0.5f}, {0.6f, -0.2f}, {0.1f, 0.7f}, {-0.9f, -0.3f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Transform& t = c.make(runtime, quad);
        // Brings the new collider's placement into the physics world without running a step.
        physics.syncTransforms();
        for (const glm::vec2 local : samples) {
            SCOPED_TRACE(testing::Message() << "at " << local.x << ", " << local.y);
            const auto hit = physics.raycast(rayAt(t, local));
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit->collider->gameObject().name(), "quad");
            EXPECT_EQ(hit->triangleIndex, local.y > local.x ? 0 : 1);
            // Barycentric weights of a point in a triangle add up to one.
            EXPECT_NEAR(hit->barycentric.x + hit->barycentric.y + hit->barycentric.z, 1.0f, 1e-4f);
            // Local (-0.5, 0.5) gives (0.25, 0.75).
            const glm::vec2 uv = (local + 1.0f) * 0.5f;
            EXPECT_NEAR(hit->textureCoord.x, uv.x, c.tolerance);
            EXPECT_NEAR(hit->textureCoord.y, uv.y, c.tolerance);
        }
        // Destroys from the root, so the tray goes along with its quad. The step lets the removal
        // take effect before the next case puts its own quad in much the same place.
        runtime.destroy(t.root().gameObject());
        runtime.step(0.02f);
    }
}

TEST_F(MeshHit, OtherShapesNameNoTriangleAndRaycastAllNamesEach) {
    auto& box = runtime.createObject("box");
    box.transform().setPosition({0, 0, 5});
    box.addComponent<eng::BoxCollider>();
    auto& q = runtime.createObject("quad");
    q.transform().setPosition({0, 0, 10});
    q.addComponent<eng::MeshCollider>().setMesh(quad.vertices, quad.indices, quad.uvs);
    physics.syncTransforms();
    // The ray passes through the box, whose half size is 0.5, and goes on to the quad, so the hits
    // are expected nearest first.
    const auto hits = physics.raycastAll({{0.3f, -0.4f, 0}, {0, 0, 1}});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].triangleIndex, -1);
    // At (0.3, -0.4) y is below x, which is triangle 1, and the texture coordinate is (1.3 / 2,
    // 0.6 / 2) = (0.65, 0.3).
    EXPECT_EQ(hits[1].triangleIndex, 1);
    EXPECT_NEAR(hits[1].textureCoord.x, 0.65f, 1e-3f);
    EXPECT_NEAR(hits[1].textureCoord.y, 0.3f, 1e-3f);
}

TEST_F(MeshHit, AColliderOnADrawnMeshFollowsItsRevisions) {
    auto& o = runtime.createObject("sheet");
    o.transform().setPosition({0, 0, 10});
    auto& filter = o.addComponent<eng::MeshFilter>();
    filter.sharedMesh = quad.mesh();
    o.addComponent<eng::MeshCollider>();
    // The sheet is neither turned nor scaled and is centred on the Z axis, so the world x and y of
    // these rays are also local ones: the first meets triangle 0, the second triangle 1.
    const eng::Ray upperLeft{{-0.5f, 0.5f, 0}, {0, 0, 1}}, lowerRight{{0.6f, -0.2f, 0}, {0, 0, 1}};
    physics.syncTransforms();
    ASSERT_TRUE(physics.raycast(upperLeft));

    // New triangles over the same vertices: only the lower-right half is left, numbered 0.
    ASSERT_TRUE(filter.sharedMesh->setTriangles({0, 2, 3}));
    // The collider is not touched by hand; the sync alone must notice that the mesh has changed
    // and rebuild the shape.
    physics.syncTransforms();
    EXPECT_FALSE(physics.raycast(upperLeft)) << "the old triangles are gone";
    ASSERT_TRUE(physics.raycast(lowerRight));
    // This half was triangle 1 in the old list. The index follows the mesh's current triangles,
    // not those the collider began with.
    EXPECT_EQ(physics.raycast(lowerRight)->triangleIndex, 0);

    // Vertices written in place (a dent) move the surface the ray meets.
    for (glm::vec3& v : filter.mesh()->editVertices()) v.z += 2.0f;
    runtime.step(0.02f);  // a fixed step picks it up as well
    ASSERT_TRUE(physics.raycast(lowerRight));
    // The sheet stands at z = 10 and its vertices were moved 2 further, so the ray from z = 0
    // travels 12.
    EXPECT_NEAR(physics.raycast(lowerRight)->distance, 12.0f, 1e-3f);

    // Another mesh at the same revision number is still another mesh.
    filter.sharedMesh = quad.mesh();
    // The fresh mesh has both halves again and no dent, so the upper-left ray hits once more, at
    // 10 rather than 12.
    physics.syncTransforms();
    ASSERT_TRUE(physics.raycast(upperLeft));
    EXPECT_NEAR(physics.raycast(upperLeft)->distance, 10.0f, 1e-3f);
}

// ---------------------------------------------------------------- values that are not finite

TEST_F(MeshHit, BodiesRefuseValuesThatAreNotFiniteAndKeepTheirState) {
    struct Case {
        const char* call;
        std::function<void(eng::Rigidbody&)> bad;
    };
    // One bad component among zeros is enough for the whole value to be refused.
    const glm::vec3 nan(kNaN, 0, 0), inf(0, kInf, 0);
    // The lambdas hold the two vectors by reference, so the cases must not outlive this function's
    // locals.
    const Case cases[] = {
        {"addForce", [&](eng::Rigidbody& rb) { rb.addForce(nan); }},
        {"addForce", [&](eng::Rigidbody& rb) { rb.addForce(inf, eng::ForceMode::Impulse); }},
        {"addTorque", [&](eng::Rigidbody& rb) { rb.addTorque(nan); }},
        {"setVelocity", [&](eng::Rigidbody& rb) { rb.setVelocity(nan); }},
        {"setAngularVelocity", [&](eng::Rigidbody& rb) { rb.setAngularVelocity(inf); }},
        {"setPosition", [&](eng::Rigidbody& rb) { rb.setPosition(nan); }},
        {"setRotation", [&](eng::Rigidbody& rb) { rb.setRotation(glm::quat(kNaN, 0, 0, 0)); }},
        {"setMass", [&](eng::Rigidbody& rb) { rb.setMass(kNaN); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        auto& o = runtime.createObject("body");
        o.transform().setPosition({0, 5, 0});
        o.addComponent<eng::BoxCollider>();
        auto& rb = o.addComponent<eng::Rigidbody>();
        // With gravity off the body drifts at a steady speed, so any change after the bad call is
        // that call's doing.
        rb.setUseGravity(false);
        rb.setVelocity({1, 0, 0});
        runtime.step(0.02f);
        // The state to compare with is read after a step, once the body is already moving in the
        // world.
        const glm::vec3 velocity = rb.velocity();
        const float mass = rb.mass();
        // Drops whatever setting up logged, so the count below covers the bad call alone.
        logs.clear();

        c.bad(rb);
        // Exactly one error per refused call, and its text must name the method and the reason.
        EXPECT_EQ(errors(), 1);
        EXPECT_TRUE(logs.containsError(c.call));
        EXPECT_TRUE(logs.containsError("not finite"));
        const glm::vec3 before = o.transform().position();
        runtime.step(0.02f);
        const glm::vec3 after = o.transform().position();
        EXPECT_TRUE(std::isfinite(after.x) && std::isfinite(after.y) && std::isfinite(after.z));
        // At speed 1 a step of 0.02 moves the body 0.02 along x. A refused value must neither stop
        // the body nor push it.
        EXPECT_NEAR(after.x - before.x, velocity.x * 0.02f, 1e-4f) << "moves on as it did";
        EXPECT_NEAR(glm::length(rb.velocity() - velocity), 0.0f, 1e-4f);
        EXPECT_FLOAT_EQ(rb.mass(), mass);
        // The next case creates its body at the same spot; left here, this one would overlap it
        // and disturb its motion.
        runtime.destroy(o);
        runtime.step(0.02f);
    }
}

TEST_F(MeshHit, ATransformThatIsNotFiniteLeavesItsColliderWhereItWas) {
    auto& o = runtime.createObject("box");
    o.transform().setPosition({0, 0, 5});
    o.addComponent<eng::BoxCollider>();
    // Gives the world a good pose to fall back on before the bad one arrives.
    runtime.step(0.02f);
    const eng::Ray ahead{{0, 0, 0}, {0, 0, 1}};

    o.transform().setPosition({kNaN, 0, 5});
    runtime.step(0.02f);
    // The second step with the same bad transform is what shows whether the error repeats.
    runtime.step(0.02f);
    EXPECT_EQ(errors(), 1) << "said once, not every step";
    EXPECT_TRUE(logs.containsError("box"));
    ASSERT_TRUE(physics.raycast(ahead)) << "the world kept the last good pose";
    // The near face of the box at z = 5 with half size 0.5.
    EXPECT_NEAR(physics.raycast(ahead)->distance, 4.5f, 1e-3f);

    // A finite pose is followed again at once, so one bad value does not cut the collider off for
    // good: the hit moves to 8 - 0.5 = 7.5.
    o.transform().setPosition({0, 0, 8});
    runtime.step(0.02f);
    ASSERT_TRUE(physics.raycast(ahead));
    EXPECT_NEAR(physics.raycast(ahead)->distance, 7.5f, 1e-3f);
    // A ray that is not finite finds nothing, even with the box in place, and logs an error of its
    // own.
    EXPECT_FALSE(physics.raycast({{kNaN, 0, 0}, {0, 0, 1}}));
    EXPECT_TRUE(logs.containsError("ray is not finite"));
}

TEST_F(MeshHit, TheReflectedVelocityIsTheBodysLiveOne) {
    auto& o = runtime.createObject("drop");
    o.transform().setPosition({0, 10, 0});
    o.addComponent<eng::SphereCollider>();
    auto& rb = o.addComponent<eng::Rigidbody>();
    // Looks the field up by name through the type information, the way a tool would that knows
    // nothing of Rigidbody's methods.
    const eng::FieldInfo* field = rb.type().findField("velocity");
    ASSERT_NE(field, nullptr);
    for (int i = 0; i < 25; ++i) runtime.step(0.02f);  // half a second of falling

    const eng::Value value = field->get(&rb);
    const glm::vec3* read = value.as<glm::vec3>();
    ASSERT_NE(read, nullptr);
    // The value read by reflection must agree with the body's own getter, which shows it comes
    // from the simulation and not from a stored setting.
    EXPECT_NEAR(read->y, rb.velocity().y, 1e-5f);
    EXPECT_LT(read->y, -4.0f) << "what the dump shows is the fall, not the starting value";

    ASSERT_TRUE(field->set(&rb, glm::vec3(0, 3, 0)));
    // No step runs between the write and this read, so gravity has not yet changed the 3.
    EXPECT_NEAR(rb.velocity().y, 3.0f, 1e-5f) << "a write reaches the body too";
}

}  // namespace
