// The physics module in a real runtime: ray casts, bodies under gravity, trigger callbacks on
// both sides (through disable and destroy), a four-wheeled truck, and shapes changed in play.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Script.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace {

using Lines = std::vector<std::string>;
constexpr float kFrame = 1.0f / 60.0f;

// Writes "self enter other" lines; stays are counted rather than listed.
struct TriggerRecorder : eng::Script {
    // Stays null until recorder() points it at the fixture's list; until then write() drops its
    // lines without error.
    Lines* lines = nullptr;
    int stays = 0;
    eng::Ref<eng::Collider> disableOnEnter;  // a hook that turns another collider off

    // The line is written before the other collider is switched off, so the log shows the enter
    // that caused it. Disabling happens inside the callback, while further enters from the same
    // step may still be waiting.
    void onTriggerEnter(eng::Collider& other) override {
        write("enter", other);
        if (auto* c = disableOnEnter.get()) c->setEnabled(false);
    }
    void onTriggerStay(eng::Collider&) override { ++stays; }
    void onTriggerExit(eng::Collider& other) override { write("exit", other); }
    // The recorder's own object comes first, so one overlap heard on both sides gives two
    // different lines: "tool enter piece1" and "piece1 enter tool".
    void write(const char* what, eng::Collider& other) {
        if (lines) lines->push_back(name() + " " + what + " " + other.gameObject().name());
    }
};

// Gives each test its own registry, physics and runtime, with helpers that build objects and
// advance time. Tests change the scene through the helpers, then either query the physics directly
// or step the runtime and read what the recorders logged.
class PhysicsTest : public ::testing::Test {
  protected:
    PhysicsTest() {
        // The types are registered before any object is made. The members declared below are
        // already constructed when this body runs, so the runtime holds a reference to a registry
        // that is filled only now.
        eng::registerPhysics(types);
        types.add<TriggerRecorder, eng::Script>("TriggerRecorder");
        runtime.addModule(physics);
    }

    // The position is set after parenting and is a world position: a child made at {0, 3, 5} under
    // a holder at {0, 3, 0} ends up 5 in front of it, not at height 6.
    eng::GameObject& object(std::string name, glm::vec3 position,
                            eng::Transform* parent = nullptr) {
        eng::GameObject& o = runtime.createObject(std::move(name), parent);
        o.transform().setPosition(position);
        return o;
    }
    // The box is centred on the position, so a ray along +Z meets its face half a size earlier:
    // the default unit box at z = 5 is hit at 4.5. Most distances expected below follow from this.
    eng::BoxCollider& box(std::string name, glm::vec3 position, glm::vec3 size = glm::vec3(1.0f)) {
        auto& c = object(std::move(name), position).addComponent<eng::BoxCollider>();
        c.setSize(size);
        return c;
    }
    // All recorders of a test share one list, so the order of lines across objects can be checked
    // as well as their content.
    TriggerRecorder& recorder(eng::GameObject& o) {
        auto& r = o.addComponent<TriggerRecorder>();
        r.lines = &lines;
        return r;
    }
    // Runs whole frames: 0.5 s is 30 of them, 0.1 s is 6. Rounding matters, as the float quotient
    // may fall just under a whole number and truncation would then lose a frame.
    void seconds(float s) {
        for (int i = 0, n = static_cast<int>(std::lround(s / kFrame)); i < n; ++i)
            runtime.step(kFrame);
    }

    eng::TypeRegistry types;
    // Recorders keep a raw pointer to this list, so it is declared before the runtime and
    // destroyed after it.
    Lines lines;
    eng::Physics physics;  // outlives the runtime, whose teardown takes the components out
    // Last, because it takes the registry by reference on construction and has to be destroyed
    // before the members above.
    eng::Runtime runtime{types};
};

// The tolerance applies to each axis on its own, not to the length of the difference.
void expectNear(glm::vec3 actual, glm::vec3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// ---------------------------------------------------------------- ray casts

TEST_F(PhysicsTest, RaycastFindsTheNearestEnabledSolidColliderWithinReach) {
    // The targets are laid out so that each ray below has one right answer: what else lies on its
    // line is a decoy, such as the trigger at z = 2, or stands further away.
    box("near", {0, 0, 5});
    box("far", {0, 0, 10});
    box("trigger", {0, 0, 2}).setTrigger(true);  // in front of "near" on the same line
    box("off", {-3, 0, 5}).setEnabled(false);
    box("behindOff", {-3, 0, 8});
    auto& scaled = object("scaled", {0, 5, 0});
    // The unit box becomes 2 high, so from the origin its lower face is at 5 - 1 = 4 rather than
    // 4.5.
    scaled.transform().setLocalScale({1, 2, 1});
    scaled.addComponent<eng::BoxCollider>();
    auto& parent = object("parent", {20, 0, 0});
    parent.transform().setLocalEulerAngles({0, 90, 0});  // child's local +Z becomes world +X
    eng::GameObject& child = object("child", {0, 0, 0}, &parent.transform());
    child.transform().setLocalPosition({0, 0, 0});
    // The offset of 2 along the child's local Z lands at world x = 20 + 2 = 22. The ray from x =
    // 30 then meets the face at 22.5, a distance of 7.5. An offset applied without the parent's
    // turn would miss that number.
    child.addComponent<eng::BoxCollider>().setCenter({0, 0, 2});
    object("ball", {6, 0, 5}).addComponent<eng::SphereCollider>().setRadius(0.75f);
    auto& capsule = object("capsule", {0, -6, 5}).addComponent<eng::CapsuleCollider>();
    capsule.setDirection(0);
    // The height is the full length with the round ends: lying along X it reaches 1.5 from its
    // centre, so the ray from x = 10 hits after 8.5.
    capsule.setHeight(3.0f);
    auto& quad = object("quad", {0, 10, 30}).addComponent<eng::MeshCollider>();
    // The corners run counter-clockwise seen from +Z, yet the ray comes from the -Z side and
    // expects a normal of -Z, so the mesh has to be hit from behind with the normal turned towards
    // the ray. The ray also meets the quad at (0.5, 0.5) from its centre, right on the edge its
    // two triangles share.
    quad.setMesh({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, {0, 1, 2, 0, 2, 3});

    struct Case {
        const char* what;
        eng::Ray ray;
        float maxDistance;
        const char* hit;  // null: a miss
        float distance;
        glm::vec3 normal;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"nearest of two, trigger ignored", {{0, 0, 0}, {0, 0, 1}}, inf, "near", 4.5f, {0, 0, -1}},
        {"miss beside", {{1.6f, 0, 0}, {0, 0, 1}}, inf, nullptr, 0, {}},
        {"disabled ignored", {{-3, 0, 0}, {0, 0, 1}}, inf, "behindOff", 7.5f, {0, 0, -1}},
        {"beyond max distance", {{0, 0, 0}, {0, 0, 1}}, 4.4f, nullptr, 0, {}},
        {"just within max distance", {{0, 0, 0}, {0, 0, 1}}, 4.6f, "near", 4.5f, {0, 0, -1}},
        {"from the side", {{10, 0, 5}, {-1, 0, 0}}, inf, "ball", 3.25f, {1, 0, 0}},
        {"scale applies", {{0, 0, 0}, {0, 1, 0}}, inf, "scaled", 4.0f, {0, -1, 0}},
        {"child under a turned parent", {{30, 0, 0}, {-1, 0, 0}}, inf, "child", 7.5f, {1, 0, 0}},
        {"capsule along X", {{10, -6, 5}, {-1, 0, 0}}, inf, "capsule", 8.5f, {1, 0, 0}},
        {"triangle mesh", {{0.5f, 10.5f, 0}, {0, 0, 1}}, inf, "quad", 30.0f, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        const std::optional<eng::RaycastHit> hit = physics.raycast(c.ray, c.maxDistance);
        if (!c.hit) {
            // The message reads the hit only when the expectation fails, which is when there is
            // one to read.
            EXPECT_FALSE(hit) << c.what << ": hit " << hit->collider->gameObject().name();
            continue;
        }
        // ASSERT rather than EXPECT: it leaves the test on a miss, before the lines below
        // dereference an empty optional.
        ASSERT_TRUE(hit) << c.what;
        EXPECT_EQ(hit->collider->gameObject().name(), c.hit) << c.what;
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f) << c.what;
        expectNear(hit->point, c.ray.at(c.distance), 1e-3f, c.what);
        expectNear(hit->normal, c.normal, 1e-3f, c.what);
    }
}

TEST_F(PhysicsTest, RaycastAllListsEverySolidColliderOnceNearestFirst) {
    // Made far to near so that creation order cannot pass for distance order.
    box("c", {0, 0, 15});
    box("b", {0, 0, 10});
    box("trigger", {0, 0, 7}).setTrigger(true);
    box("a", {0, 0, 5});
    std::vector<std::string> names;
    std::vector<float> distances;
    for (const eng::RaycastHit& h : physics.raycastAll({{0, 0, 0}, {0, 0, 1}})) {
        names.push_back(h.collider->gameObject().name());
        distances.push_back(h.distance);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_EQ(distances.size(), 3u);
    EXPECT_NEAR(distances[0], 4.5f, 1e-3f);
    EXPECT_NEAR(distances[2], 14.5f, 1e-3f);
    // The faces lie at 4.5, 9.5 and 14.5, so a reach of 12 keeps the first two.
    EXPECT_EQ(physics.raycastAll({{0, 0, 0}, {0, 0, 1}}, 12.0f).size(), 2u);
}

TEST_F(PhysicsTest, ShapeChangesInPlayChangeRayHits) {
    eng::BoxCollider& b = box("b", {0, 0, 5});
    // At x = 1.2 the ray passes a unit box, which ends at 0.5, but meets one 3 wide, which ends at
    // 1.5.
    const eng::Ray beside{{1.2f, 0, 0}, {0, 0, 1}};
    EXPECT_FALSE(physics.raycast(beside));
    b.setSize({3, 1, 1});  // seen at once, without a step
    ASSERT_TRUE(physics.raycast(beside));
    EXPECT_NEAR(physics.raycast(beside)->distance, 4.5f, 1e-3f);

    // A write through reflection (as a scene tool would) is picked up before the next step.
    const eng::FieldInfo* size = b.type().findField("size");
    ASSERT_NE(size, nullptr);
    // This writes the field without going through setSize(), so the collider is not told; the step
    // has to notice the difference by itself.
    ASSERT_TRUE(size->set(&b, glm::vec3(1, 1, 1)));
    runtime.step(0.02f);
    EXPECT_FALSE(physics.raycast(beside));

    // So is a move of a static collider's transform, and removing the component.
    b.transform().setPosition({1.2f, 0, 8});
    runtime.step(0.02f);
    ASSERT_TRUE(physics.raycast(beside));
    EXPECT_NEAR(physics.raycast(beside)->distance, 7.5f, 1e-3f);
    runtime.destroy(b);
    runtime.step(0.02f);
    EXPECT_FALSE(physics.raycast(beside));
    // The count shows that the collider has left the physics altogether, and is not merely skipped
    // by rays.
    EXPECT_EQ(physics.colliderCount(), 0u);
}

// ---------------------------------------------------------------- joining

// Colliders and bodies join the world together at its next use: whatever was done to them
// before that (moves, setters, a body added, leaving again) is what the world sees.
TEST_F(PhysicsTest, ACollidersFirstQueryFindsItAsItIsThen) {
    struct Case {
        const char* what;
        std::function<void()> setUp;
        float distance;  // along +Z from the origin; -1: no hit
        bool onABody;
    };
    const Case cases[] = {
        {"made and queried",
         [this] {
             box("piece", {0, 0, 5});
         },
         4.5f, false},
        {"moved after it was made",
         [this] {
             box("piece", {0, 0, 5}).transform().setPosition({0, 0, 9});
         },
         8.5f, false},
        {"resized after it was made",
         [this] {
             box("piece", {0, 0, 5}).setSize({1, 1, 3});
         },
         3.5f, false},
        {"a kinematic body added after it",
         [this] {
             box("piece", {0, 0, 5}).gameObject().addComponent<eng::Rigidbody>().setKinematic(true);
         },
         4.5f, true},
        {"a body added to its parent",
         [this] {
             eng::GameObject& holder = object("holder", {0, 0, 6});
             object("child", {0, 0, 5}, &holder.transform()).addComponent<eng::BoxCollider>();
             holder.addComponent<eng::Rigidbody>().setKinematic(true);
         },
         4.5f, true},
        {"disabled again",
         [this] {
             box("piece", {0, 0, 5}).setEnabled(false);
         },
         -1.0f, false},
        {"its object deactivated",
         [this] {
             box("piece", {0, 0, 5}).gameObject().setActive(false);
         },
         -1.0f, false},
    };
    // The cases share one runtime, so each has to leave the world empty for the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp();
        // There is no step between the set-up and this ray, so the query itself has to bring the
        // waiting changes into the world.
        const auto hit = physics.raycast({{0, 0, 0}, {0, 0, 1}});
        if (c.distance < 0.0f) {
            EXPECT_FALSE(hit);
        } else {
            ASSERT_TRUE(hit);
            EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
            EXPECT_EQ(hit->collider->attachedRigidbody() != nullptr, c.onABody);
        }
        // Clears the scene whatever the case built. The step lets the removal go through, and the
        // counts then prove that even colliders switched off before their first use leave nothing
        // behind.
        runtime.forEachObject([&](eng::GameObject& o) { runtime.destroy(o); });
        runtime.step(kFrame);
        EXPECT_EQ(physics.colliderCount(), 0u);
        EXPECT_EQ(physics.bodyCount(), 0u);
    }
}

TEST_F(PhysicsTest, ABodyTakesOverCollidersAlreadyInTheWorldAndGivesThemBack) {
    eng::GameObject& holder = object("holder", {0, 3, 0});
    eng::BoxCollider& child =
        object("child", {0, 3, 5}, &holder.transform()).addComponent<eng::BoxCollider>();
    // The ray is needed for more than its result: it makes the world take in the child on its own
    // before there is a body, so that the body then has to take it over.
    ASSERT_TRUE(physics.raycast({{0, 3, 0}, {0, 0, 1}})) << "built as a static collider";
    EXPECT_EQ(child.attachedRigidbody(), nullptr);

    auto& body = holder.addComponent<eng::Rigidbody>();
    // Asked without a step or a ray in between, so the new owner has to be known at once.
    EXPECT_EQ(child.attachedRigidbody(), &body);
    seconds(0.5f);
    // Half a second of ordinary gravity is a fall of about 1.2 m, from 3 to roughly 1.8. The
    // holder has no collider, so the child moves only if the body really carries it.
    EXPECT_LT(child.transform().position().y, 2.0f) << "falls with the body";

    const glm::vec3 at = child.transform().position();
    runtime.destroy(body);
    runtime.step(kFrame);
    EXPECT_EQ(child.attachedRigidbody(), nullptr) << "static again";
    seconds(0.2f);
    expectNear(child.transform().position(), at, 1e-4f, "stays where the body left it");
    // Starts 5 in front of wherever the child stopped, so it finds the child only if its static
    // shape was rebuilt at that place and not where it was first made.
    EXPECT_TRUE(physics.raycast({at - glm::vec3(0, 0, 5), {0, 0, 1}}));
}

TEST_F(PhysicsTest, ABodyThatLosesAColliderKeepsTheRestInTheSameFrame) {
    eng::GameObject& holder = object("holder", {0, 0, 0});
    holder.addComponent<eng::Rigidbody>().setKinematic(true);
    eng::BoxCollider& near =
        object("near", {0, 0, 5}, &holder.transform()).addComponent<eng::BoxCollider>();
    object("far", {0, 0, 8}, &holder.transform()).addComponent<eng::BoxCollider>();
    const eng::Ray ray{{0, 0, 0}, {0, 0, 1}};
    struct Step {
        const char* what;
        void (*change)(eng::BoxCollider& near);
        float distance;
    };
    // The steps build on each other: each change meets the state the one before left. A distance
    // of 4.5 means the near box is hit, 7.5 that the ray goes through to the far one.
    const Step steps[] = {
        {"both", [](eng::BoxCollider&) {}, 4.5f},
        {"the near one disabled", [](eng::BoxCollider& c) { c.setEnabled(false); }, 7.5f},
        {"and enabled again", [](eng::BoxCollider& c) { c.setEnabled(true); }, 4.5f},
        {"and its object deactivated", [](eng::BoxCollider& c) { c.gameObject().setActive(false); },
         7.5f},
    };
    for (const Step& s : steps) {
        // Change and ray follow each other without a step, so a body that was rebuilt late, or
        // lost its remaining collider for a frame, would show here.
        s.change(near);
        const auto hit = physics.raycast(ray);
        ASSERT_TRUE(hit) << s.what;
        EXPECT_NEAR(hit->distance, s.distance, 1e-3f) << s.what;
    }
    // The body still carries what it kept.
    holder.transform().setPosition({0, 0, 2});
    seconds(0.1f);
    // The near box is still inactive, so the ray reaches the far one, moved from z = 8 to 10 with
    // its holder: 10 - 0.5 = 9.5.
    EXPECT_NEAR(physics.raycast(ray)->distance, 9.5f, 1e-3f);
}

TEST_F(PhysicsTest, ManyPiecesSpawnedInOneFrameAreAllInTheWorld) {
    // A needle stage: 300 pieces on kinematic bodies and 300 static ones, spawned in one frame.
    eng::GameObject& tmpl = runtime.newObject("Piece", nullptr, nullptr, true);
    tmpl.addComponent<eng::SphereCollider>().setRadius(0.1f);
    tmpl.addComponent<eng::Rigidbody>().setKinematic(true);
    eng::GameObject& still = runtime.newObject("Still", nullptr, nullptr, true);
    still.addComponent<eng::BoxCollider>().setSize(glm::vec3(0.2f));
    eng::GameObject& holder = object("holder", {0, 0, 0});
    // A grid of 20 columns and 30 rows, 0.25 apart. Pieces are 0.2 across, which leaves gaps of
    // 0.05, so a ray through one centre cannot touch a neighbour.
    for (int i = 0; i < 600; ++i) {
        const glm::vec3 at(float(i % 20) * 0.25f, float(i / 20) * 0.25f, 10.0f);
        runtime.instantiate(i < 300 ? tmpl : still, at, glm::quat(1, 0, 0, 0), &holder.transform());
    }
    // Read right after the loop, before any step or ray. The exact 600 and 300 also show that the
    // two templates are not counted themselves.
    EXPECT_EQ(physics.colliderCount(), 600u);
    EXPECT_EQ(physics.bodyCount(), 300u);
    int hits = 0;
    for (int i = 0; i < 600; ++i) {
        const glm::vec3 at(float(i % 20) * 0.25f, float(i / 20) * 0.25f, 0.0f);
        const auto hit = physics.raycast({at, {0, 0, 1}});
        // Spheres and boxes both reach 0.1 towards the ray, so each front is at 9.9. A piece
        // counts only if it also has a body exactly when it is one of the first 300.
        hits += hit && std::abs(hit->distance - 9.9f) < 1e-3f &&
                (hit->collider->attachedRigidbody() != nullptr) == (i < 300);
    }
    EXPECT_EQ(hits, 600);
}

// ---------------------------------------------------------------- bodies

TEST_F(PhysicsTest, BodyLetGoFromKinematicFallsAndRestsOnABox) {
    // One thick and centred at -0.5, so its top is at y = 0 and a unit box rests with its centre
    // at 0.5.
    box("ground", {0, -0.5f, 0}, {10, 1, 10});
    struct Case {
        const char* what;
        bool useGravity;
        float restY;
    };
    const Case cases[] = {{"with gravity", true, 0.5f}, {"without gravity", false, 3.0f}};
    float x = -3.0f;
    std::vector<eng::Rigidbody*> bodies;
    for (const Case& c : cases) {
        // Advances x before use, which puts the bodies at -1 and 1: both above the ground and
        // clear of each other.
        eng::GameObject& o = object(c.what, {x += 2.0f, 3.0f, 0});
        o.addComponent<eng::BoxCollider>();
        auto& rb = o.addComponent<eng::Rigidbody>();
        rb.setKinematic(true);
        rb.setUseGravity(c.useGravity);
        bodies.push_back(&rb);
    }
    seconds(0.5f);
    for (auto* rb : bodies) EXPECT_FLOAT_EQ(rb->position().y, 3.0f) << "kinematic bodies hold";
    // Both bodies are let go only after a while of holding still, so the fall has to start from
    // the switch and not from their creation.
    for (auto* rb : bodies) rb->setKinematic(false);
    seconds(3.0f);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        EXPECT_NEAR(bodies[i]->position().y, cases[i].restY, 0.05f) << cases[i].what;
        EXPECT_NEAR(glm::length(bodies[i]->velocity()), 0.0f, 0.05f) << cases[i].what;
    }
    // Re-parenting keeps the world pose, and the next steps do not move a body at rest.
    eng::GameObject& holder = object("holder", {5, 1, 0});
    holder.transform().setLocalEulerAngles({0, 45, 0});
    const glm::vec3 before = bodies[0]->position();
    // The new parent is offset and turned by 45 degrees, so a pose kept in local instead of world
    // terms would move the body visibly.
    bodies[0]->transform().setParent(&holder.transform());
    seconds(0.5f);
    expectNear(bodies[0]->position(), before, 0.02f, "re-parented body");
}

TEST_F(PhysicsTest, ForcesAndVelocitiesMoveADynamicBody) {
    struct Case {
        const char* what;
        eng::ForceMode mode;
        float amount;
        float speedAfter;  // metres per second along +X after one 0.02 s step, mass 2 kg
    };
    // The amounts are chosen so that every mode gives 1 m/s. Force: 100 / 2 kg * 0.02 s.
    // Acceleration: 50 * 0.02 s, whatever the mass. Impulse: 2 / 2 kg. Velocity change: 1 as it
    // stands.
    const Case cases[] = {
        {"force", eng::ForceMode::Force, 100.0f, 1.0f},
        {"acceleration", eng::ForceMode::Acceleration, 50.0f, 1.0f},
        {"impulse", eng::ForceMode::Impulse, 2.0f, 1.0f},
        {"velocity change", eng::ForceMode::VelocityChange, 1.0f, 1.0f},
    };
    float z = 0.0f;
    std::vector<eng::Rigidbody*> bodies;
    for (const Case& c : cases) {
        // Three metres between spheres keeps them from touching, so no contact disturbs the
        // speeds.
        eng::GameObject& o = object(c.what, {0, 0, z += 3.0f});
        o.addComponent<eng::SphereCollider>();
        auto& rb = o.addComponent<eng::Rigidbody>();
        rb.setMass(2.0f);
        rb.setUseGravity(false);
        bodies.push_back(&rb);
    }
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        bodies[i]->addForce({cases[i].amount, 0, 0}, cases[i].mode);
    }
    runtime.step(0.02f);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        EXPECT_NEAR(bodies[i]->velocity().x, cases[i].speedAfter, 1e-3f) << cases[i].what;
        EXPECT_GT(bodies[i]->position().x, 0.0f) << cases[i].what << " wrote back";
    }
    // A force lasts one step only.
    runtime.step(0.02f);
    // Had the force been kept for the second step, the speed would read 2.
    EXPECT_NEAR(bodies[0]->velocity().x, 1.0f, 1e-3f);
}

// ---------------------------------------------------------------- triggers

class TriggerTest : public PhysicsTest {
  protected:
    // A kinematic tool with a trigger box, and static pieces in a row along +X.
    TriggerTest() {
        eng::GameObject& t = object("tool", {0, 0, 0});
        toolCollider = &t.addComponent<eng::BoxCollider>();
        toolCollider->setSize({0.5f, 0.5f, 0.5f});
        toolCollider->setTrigger(true);
        t.addComponent<eng::Rigidbody>().setKinematic(true);
        toolRecorder = &recorder(t);
        tool = &t;
    }
    // Makes a static unit box with a recorder. It reaches 0.5 and the tool 0.25, so the two
    // overlap while their centres are less than 0.75 apart along X; the positions in the tests
    // below follow from that.
    eng::BoxCollider& piece(std::string name, float x) {
        eng::BoxCollider& c = box(std::move(name), {x, 0, 0});
        recorder(c.gameObject());
        return c;
    }
    /// Moves the tool along +X at `speed` m/s to `x`, one frame at a time.
    void moveToolTo(float x, float speed = 3.0f) {
        // Ends at the first frame at or past x, so it may overshoot by one frame's travel, 0.05 m
        // at the default speed. The speed must be positive for the loop to end.
        while (tool->transform().position().x < x) {
            tool->transform().translate({speed * kFrame, 0, 0}, eng::Transform::Space::World);
            runtime.step(kFrame);
        }
    }

    eng::GameObject* tool = nullptr;
    eng::BoxCollider* toolCollider = nullptr;
    TriggerRecorder* toolRecorder = nullptr;
};

TEST_F(TriggerTest, ToolThroughThreePiecesEntersAndExitsEachOnBothSides) {
    // With pieces 2 m apart the tool leaves the first at 2.75 and reaches the next at 3.25. It
    // never touches two at once, so the whole order of lines is fixed.
    piece("piece1", 2);
    piece("piece2", 4);
    piece("piece3", 6);
    moveToolTo(8);
    EXPECT_EQ(lines, (Lines{"tool enter piece1", "piece1 enter tool", "tool exit piece1",
                            "piece1 exit tool", "tool enter piece2", "piece2 enter tool",
                            "tool exit piece2", "piece2 exit tool", "tool enter piece3",
                            "piece3 enter tool", "tool exit piece3", "piece3 exit tool"}));
    // Overlap lasts 1.5 m at 3 m/s: about 25 steps of 0.02 s per piece, heard on both sides.
    int pieceStays = 0;
    for (const char* name : {"piece1", "piece2", "piece3"}) {
        pieceStays += runtime.find(name)->getComponent<TriggerRecorder>()->stays;
    }
    EXPECT_EQ(pieceStays, toolRecorder->stays);
    // A loose lower bound of 45 against about 75 expected, so that a step more or less at the
    // edges does not matter.
    EXPECT_GT(toolRecorder->stays, 3 * 15);
}

TEST_F(TriggerTest, NearButNotTouchingIsNoOverlap) {
    // Bounding boxes overlap (Bullet pads them) while the shapes stay 1 cm apart.
    piece("piece", 0.76f);
    seconds(0.5f);
    EXPECT_TRUE(lines.empty()) << lines.front();
}

TEST_F(TriggerTest, LeavingByDisableOrDestroyGivesTheExitOnBothSides) {
    struct Case {
        const char* what;
        void (*leave)(eng::Runtime&, eng::BoxCollider&);
        bool comesBack;  // undoing it overlaps again
        void (*back)(eng::BoxCollider&);
    };
    const Case cases[] = {
        {"collider disabled", [](eng::Runtime&, eng::BoxCollider& c) { c.setEnabled(false); }, true,
         [](eng::BoxCollider& c) { c.setEnabled(true); }},
        {"object deactivated",
         [](eng::Runtime&, eng::BoxCollider& c) { c.gameObject().setActive(false); }, true,
         [](eng::BoxCollider& c) { c.gameObject().setActive(true); }},
        {"collider destroyed", [](eng::Runtime& r, eng::BoxCollider& c) { r.destroy(c); }, false,
         nullptr},
        {"object destroyed",
         [](eng::Runtime& r, eng::BoxCollider& c) { r.destroy(c.gameObject()); }, false, nullptr},
    };
    // The tool stays through all cases, while each brings a new piece and starts with an empty
    // log.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lines.clear();
        eng::BoxCollider& p = piece("piece", 0.5f);  // overlaps the tool at the origin
        TriggerRecorder* pieceRecorder = p.gameObject().getComponent<TriggerRecorder>();
        seconds(0.1f);
        ASSERT_EQ(lines, (Lines{"tool enter piece", "piece enter tool"}));
        c.leave(runtime, p);
        // A single frame has to be enough for the exit to arrive, also when the collider or its
        // object no longer exists.
        runtime.step(kFrame);
        EXPECT_EQ(lines, (Lines{"tool enter piece", "piece enter tool", "tool exit piece",
                                "piece exit tool"}));
        const int stays = toolRecorder->stays;
        seconds(0.1f);
        EXPECT_EQ(toolRecorder->stays, stays) << "no stay after the exit";
        // Where the piece was destroyed, p refers to nothing any more, so only the cases that can
        // be undone touch it again.
        if (c.comesBack) {
            c.back(p);
            seconds(0.1f);
            // Four lines from the first enter and exit, plus a new enter on both sides.
            EXPECT_EQ(lines.size(), 6u);
            EXPECT_EQ(lines.back(), "piece enter tool");
            ASSERT_NE(pieceRecorder, nullptr);
            // The piece is overlapping again here, so it has to go before the next case puts
            // another in the same place. The exit lines this causes are cleared at the top of the
            // loop.
            runtime.destroy(p.gameObject());
            runtime.step(kFrame);
        }
    }
}

TEST_F(TriggerTest, PiecesSpawnedTogetherEnterInTheOrderTheyWereEnabled) {
    eng::GameObject& tmpl = runtime.newObject("piece", nullptr, nullptr, true);
    tmpl.addComponent<eng::BoxCollider>().setSize(glm::vec3(0.2f));
    tmpl.addComponent<eng::Rigidbody>().setKinematic(true);
    // The order 0.3, -0.3, 0 is sorted neither up nor down, so an order taken from position would
    // fail. The pieces carry no recorder, which leaves only the tool's lines.
    for (const float x : {0.3f, -0.3f, 0.0f}) {  // all inside the tool, made in one frame
        eng::GameObject* p = runtime.instantiate(tmpl, {x, 0, 0}, glm::quat(1, 0, 0, 0));
        p->setName("piece" + std::to_string(static_cast<int>(x * 10)));
    }
    seconds(0.1f);
    EXPECT_EQ(lines, (Lines{"tool enter piece3", "tool enter piece-3", "tool enter piece0"}));
}

TEST_F(TriggerTest, ATriggerLeftByItsBodyIsStaticAndLeavesStaticPieces) {
    // A trigger on a static piece's neighbour only overlaps it while a body moves the trigger.
    piece("piece", 0.5f);
    seconds(0.1f);
    ASSERT_EQ(lines, (Lines{"tool enter piece", "piece enter tool"}));
    // Only the body goes; the trigger stays where it was, still overlapping the piece. The exit
    // therefore comes from the loss of the body and not from any movement.
    runtime.destroy(*tool->getComponent<eng::Rigidbody>());
    seconds(0.1f);
    EXPECT_EQ(lines, (Lines{"tool enter piece", "piece enter tool", "tool exit piece",
                            "piece exit tool"}));
    EXPECT_EQ(toolCollider->attachedRigidbody(), nullptr);
}

TEST_F(TriggerTest, AHookThatDisablesAColliderStopsItsPendingEnter) {
    piece("piece1", 0.6f);
    eng::BoxCollider& second = piece("piece2", -0.6f);  // both overlap from the first step
    // Set before the first step, so that piece1's enter switches piece2 off while piece2's own
    // enter is still to come.
    toolRecorder->disableOnEnter = &second;
    seconds(0.1f);
    // piece2 must leave no line at all: an exit without an enter would be as wrong as the enter
    // itself.
    EXPECT_EQ(lines, (Lines{"tool enter piece1", "piece1 enter tool"}));
    second.setEnabled(true);
    // Left in place, the hook would switch piece2 off again on the tool's side of the new enter,
    // before piece2 heard its own.
    toolRecorder->disableOnEnter = nullptr;
    seconds(0.1f);
    EXPECT_EQ(lines.back(), "piece2 enter tool");
}

// ---------------------------------------------------------------- wheels

class TruckTest : public PhysicsTest {
  protected:
    TruckTest() {
        box("ground", {0, -0.5f, 0}, {400, 1, 400});
        eng::GameObject& t = object("truck", {0, 0.7f, 0});
        t.addComponent<eng::BoxCollider>().setSize({2, 0.6f, 4});
        body = &t.addComponent<eng::Rigidbody>();
        body->setMass(1000.0f);
        // The front pair comes first. drive() relies on this order when it steers the first two
        // wheels.
        const glm::vec3 spots[] = {{-1, 0, 1.5f}, {1, 0, 1.5f}, {-1, 0, -1.5f}, {1, 0, -1.5f}};
        for (const glm::vec3& at : spots) {
            auto& w = object("wheel", {0, 0, 0}, &t.transform()).addComponent<eng::WheelCollider>();
            // Replaces the world position given on creation, so the wheel sits relative to the
            // truck, which is already 0.7 up.
            w.transform().setLocalPosition(at);
            w.radius = 0.4f;
            w.suspensionDistance = 0.4f;
            wheels.push_back(&w);
        }
        truck = &t;
    }
    // Only stores the values; they act during the steps that follow and stay until the next call.
    // Steering goes to the front pair, torque and brakes to all wheels.
    void drive(float motor, float brake, float steer = 0.0f) {
        for (std::size_t i = 0; i < wheels.size(); ++i) {
            wheels[i]->motorTorque = motor;
            wheels[i]->brakeTorque = brake;
            wheels[i]->steerAngle = i < 2 ? steer : 0.0f;
        }
    }
    // Over the ground: the suspension's impulse lands after each step's integration, so a
    // vehicle's vertical velocity reads one step of gravity high even at rest.
    float speed() const {
        const glm::vec3 v = body->velocity();
        return std::hypot(v.x, v.z);
    }

    eng::GameObject* truck = nullptr;
    eng::Rigidbody* body = nullptr;
    std::vector<eng::WheelCollider*> wheels;
};

TEST_F(TruckTest, DrivesForwardUnderMotorTorqueAndStopsUnderBrakes) {
    // Lets the truck drop onto its springs first, so that the checks below measure a settled
    // vehicle.
    seconds(1.0f);
    for (auto* w : wheels) {
        EXPECT_TRUE(w->isGrounded());
        glm::vec3 at;
        glm::quat turn;
        w->getWorldPose(at, turn);
        EXPECT_NEAR(at.y, w->radius, 0.1f) << "wheel centre one radius above the ground";
    }
    EXPECT_LT(speed(), 0.05f) << "settled";
    const float restY = truck->transform().position().y;
    seconds(0.5f);
    EXPECT_NEAR(truck->transform().position().y, restY, 0.01f) << "resting on its springs";

    drive(400.0f, 0.0f);
    seconds(3.0f);
    // The truck starts at x = 0 and z = 0, so its position is also the distance it has moved on
    // those axes.
    const glm::vec3 moved = truck->transform().position();
    EXPECT_GT(moved.z, 3.0f) << "forward is +Z";
    EXPECT_LT(std::abs(moved.x), 0.3f) << "straight";
    EXPECT_GT(body->velocity().z, 2.0f);
    EXPECT_GT(wheels[0]->rpm(), 0.0f) << "wheels roll forward";

    drive(0.0f, 4000.0f);
    seconds(3.0f);
    EXPECT_LT(speed(), 0.2f) << "stopped";
    // A low speed alone could hide a slow creep, so the place is compared again a second later.
    const float stoppedAt = truck->transform().position().z;
    seconds(1.0f);
    EXPECT_NEAR(truck->transform().position().z, stoppedAt, 0.05f) << "held by the brakes";
}

TEST_F(TruckTest, SteersRightWithAPositiveAngle) {
    seconds(1.0f);
    drive(400.0f, 0.0f, 25.0f);
    seconds(3.0f);
    EXPECT_GT(truck->transform().position().x, 1.0f);
    EXPECT_GT(truck->transform().eulerAngles().y, 10.0f);
    // Together with the line above this accepts only a turn to the right: a left turn fails here
    // if it reads as 340 degrees, and above if it reads as -20.
    EXPECT_LT(truck->transform().eulerAngles().y, 180.0f);
}

}  // namespace

namespace {

TEST_F(PhysicsTest, BodiesAtRestOnTheGroundFallAsleepAndAPushWakesThem) {
    box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    std::vector<eng::Rigidbody*> bodies;
    for (int i = 0; i < 3; ++i) {
        // The crates are 1.5 m apart and dropped from 1, 2 and 3 m, so they land at different
        // times without touching, and each has to fall asleep by itself.
        eng::BoxCollider& c = box("Crate" + std::to_string(i), {i * 1.5f, 1.0f + i, 0}, {0.4f, 0.1f, 0.4f});
        bodies.push_back(&c.gameObject().addComponent<eng::Rigidbody>());
    }
    // Long enough for the highest crate to land, settle and then lie still for the time a body
    // needs before it may sleep.
    seconds(6.0f);
    for (eng::Rigidbody* b : bodies) EXPECT_TRUE(b->isSleeping()) << b->gameObject().name();
    bodies[0]->addForce({0, 0, 50});
    // Kept short, so that the pushed crate has no time to come to rest and fall asleep again
    // before the check.
    seconds(0.1f);
    EXPECT_FALSE(bodies[0]->isSleeping());
}

}  // namespace
