// The object pool: pieces handed out, given back inactive and out of the physics world, reused
// where a new copy would stand, prewarmed, and misuse refused with an error.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Script.h"
#include "engine/objects/ObjectPool.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace {

// At this step the 25 steps run below add up to half a second.
constexpr float kStep = 0.02f;

// Counts its hooks, so a test can tell a reused piece from a new one by what ran on it.
struct Hooks : eng::Script {
    // The counts live in the piece's own component, so they carry on when the piece is reused: one
    // awake with two enables means the same object was switched on twice.
    int awakes = 0, enables = 0, disables = 0;
    void awake() override { ++awakes; }
    void onEnable() override { ++enables; }
    void onDisable() override { ++disables; }
};

class ObjectPoolTest : public ::testing::Test {
  protected:
    // The template is finished before a test body runs, so a test that needs more on its pieces,
    // such as a body, adds it to the template before building its pool.
    ObjectPoolTest() {
        eng::registerPhysics(types);
        types.add<Hooks, eng::Script>("Hooks");
        runtime.addModule(physics);
        // A prefab-like template: a ball of radius 0.5 with its hooks, scaled 1.
        piece = &runtime.newObject("Piece", nullptr, nullptr, true);
        piece->addComponent<eng::SphereCollider>().setRadius(0.5f);
        piece->addComponent<Hooks>();
        holder = &runtime.createObject("Holder");
    }

    /// Pieces that exist in the scene, active or not.
    int pieces() const {
        // Counts by name. The template is called "Piece" too but is not visited: after prewarm(3)
        // the count is 3, not 4.
        int n = 0;
        runtime.forEachObject([&](eng::GameObject& o) { n += o.name() == "Piece"; });
        return n;
    }
    /// Distance along +Z from the origin to the first collider hit; -1 for none.
    float hitAlongZ() const {
        // A ball of radius 0.5 centred at z = 5 gives 4.5. The -1 cannot be mistaken for a hit,
        // since a distance is never negative.
        auto hit = physics.raycast({{0, 0, 0}, {0, 0, 1}});
        return hit ? hit->distance : -1.0f;
    }

    // Members are destroyed in reverse order, so the runtime goes while the types and physics it
    // was given still exist. The recorder is built from the runtime's log and must come after it.
    eng::TypeRegistry types;
    eng::Physics physics;  // outlives the runtime
    eng::Runtime runtime{types};
    eng::LogRecorder logs{runtime.log()};
    eng::GameObject* piece = nullptr;
    eng::GameObject* holder = nullptr;
    // The w component comes first, so this is the identity rotation.
    const glm::quat still{1, 0, 0, 0};
};

TEST_F(ObjectPoolTest, AGivenBackPieceIsInactiveOutOfTheWorldAndReusedWhereANewOneWouldStand) {
    eng::ObjectPool pool(runtime, *piece, holder);
    // No step or sync runs between this take and the raycast below, so the take itself has to put
    // the collider into the world at its new place.
    eng::GameObject* a = pool.take({0, 0, 5}, still);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(a->transform().parent(), &holder->transform());
    EXPECT_NEAR(hitAlongZ(), 4.5f, 1e-3f) << "a piece taken is hit in the same frame";
    EXPECT_EQ(physics.colliderCount(), 1u);

    // Left in place, this scale would make the radius 1.5 and the second hit below 6.5 instead of
    // 7.5.
    a->transform().setLocalScale(glm::vec3(3.0f));  // what a cream machine does to one
    a->transform().setParent(nullptr);              // or a needle that pops it
    ASSERT_TRUE(pool.giveBack(*a));
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(physics.colliderCount(), 0u) << "its collider left the world";
    EXPECT_EQ(hitAlongZ(), -1.0f);
    EXPECT_EQ(pool.available(), 1u);
    EXPECT_EQ(pool.inUse(), 0u);

    Hooks* hooks = a->getComponent<Hooks>();
    eng::GameObject* b = pool.take({0, 0, 8}, still);
    EXPECT_EQ(b, a) << "the same object again";
    EXPECT_EQ(pieces(), 1) << "no new copy";
    EXPECT_EQ(hooks->awakes, 1);
    // One enable for each of the two takes; giving back and taking again must not run awake a
    // second time.
    EXPECT_EQ(hooks->enables, 2);
    EXPECT_EQ(b->transform().parent(), &holder->transform());
    EXPECT_EQ(b->transform().localScale(), glm::vec3(1.0f)) << "the original's scale";
    EXPECT_NEAR(hitAlongZ(), 7.5f, 1e-3f) << "hit where it was placed, radius 0.5 again";
    EXPECT_EQ(pool.inUse(), 1u);
}

TEST_F(ObjectPoolTest, PrewarmedPiecesWaitOutOfTheWorldAndBurstsOfTakesMakeNoneUntilUsedUp) {
    eng::ObjectPool pool(runtime, *piece, holder);
    pool.prewarm(3);
    EXPECT_EQ(pieces(), 3);
    EXPECT_EQ(pool.available(), 3u);
    EXPECT_EQ(physics.colliderCount(), 0u);
    // Waiting pieces hang under the holder, inactive, yet their awake has already run, so a later
    // take does not have to pay for it.
    for (eng::Transform* t : holder->transform().children()) {
        EXPECT_FALSE(t->gameObject().activeSelf());
        EXPECT_EQ(t->gameObject().getComponent<Hooks>()->awakes, 1) << "awake ran once";
    }
    std::vector<eng::GameObject*> taken;
    // Three takes use up exactly the three prewarmed pieces: the object count stays at 3 while the
    // colliders go from 0 to 3.
    for (int i = 0; i < 3; ++i) taken.push_back(pool.take());
    EXPECT_EQ(pieces(), 3);
    EXPECT_EQ(physics.colliderCount(), 3u);
    taken.push_back(pool.take());
    EXPECT_EQ(pieces(), 4) << "a fourth take makes a copy";
    EXPECT_EQ(pool.available(), 0u);

    // The last given back goes out first.
    pool.giveBack(*taken[1]);
    // The free pieces are now taken[1], then taken[3] on top, so the takes return them in the
    // opposite order.
    pool.giveBack(*taken[3]);
    EXPECT_EQ(pool.take(), taken[3]);
    EXPECT_EQ(pool.take(), taken[1]);
    // All four pieces are out and none is free here, so two new ones are made: 4 + 2 = 6.
    pool.prewarm(2);
    EXPECT_EQ(pieces(), 6) << "prewarm tops up the free pieces";
    // Ordinary use, running out included, logs nothing at all.
    EXPECT_TRUE(logs.lines().empty());
}

TEST_F(ObjectPoolTest, AReusedBodyStartsAtRest) {
    // Added to the template before the pool is built, so the copies carry a body as well.
    piece->addComponent<eng::Rigidbody>();
    eng::ObjectPool pool(runtime, *piece, holder);
    eng::GameObject* a = pool.take({0, 10, 0}, still);
    auto* rb = a->getComponent<eng::Rigidbody>();
    for (int i = 0; i < 25; ++i) runtime.step(kStep);
    // Half a second of gravity gives about -4.9. Without real speed here, the check for rest after
    // reuse would prove nothing.
    ASSERT_LT(rb->velocity().y, -4.0f) << "falling";
    pool.giveBack(*a);
    ASSERT_EQ(pool.take({0, 10, 0}, still), a);
    // The pointer from the first take is still good because the same object came back, body
    // included.
    EXPECT_EQ(rb->velocity(), glm::vec3(0.0f));
    EXPECT_EQ(a->transform().position(), glm::vec3(0, 10, 0));
    runtime.step(kStep);
    // One step from rest gives -9.81 * 0.02, about -0.196; any speed kept from the earlier fall
    // would show up here.
    EXPECT_NEAR(rb->velocity().y, -9.81f * kStep, 1e-3f) << "one step of gravity from rest";
}

TEST_F(ObjectPoolTest, DestroyedPiecesAreNeverHandedOut) {
    eng::ObjectPool pool(runtime, *piece, holder);
    eng::GameObject* a = pool.take();
    eng::GameObject* b = pool.take();
    eng::GameObject* c = pool.take();
    pool.giveBack(*a);
    pool.giveBack(*b);
    // This piece was given back last, so it would be the next one out if the pool did not drop it.
    runtime.destroy(*b);  // destroyed while free
    runtime.destroy(*c);  // and while out
    runtime.step(kStep);
    EXPECT_EQ(pool.available(), 1u);
    EXPECT_EQ(pool.inUse(), 0u);
    EXPECT_EQ(pool.take(), a);
    // With a taken and b destroyed no free piece is left, so this take has to make a copy. That
    // leaves two pieces in the scene, a and the fresh one.
    eng::GameObject* fresh = pool.take();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, a);
    EXPECT_TRUE(fresh->activeInHierarchy());
    EXPECT_EQ(pieces(), 2);
}

TEST_F(ObjectPoolTest, MisuseIsRefusedWithAnErrorAndChangesNothing) {
    struct Case {
        const char* what;
        const char* error;  // a fragment of the line
        // Returns true if the misuse got through, so each case is expected to return false.
        std::function<bool(eng::ObjectPool&)> misuse;
    };
    const Case cases[] = {
        {"an object the pool never handed out", "was not handed out by this pool",
         [this](eng::ObjectPool& pool) { return pool.giveBack(runtime.createObject("Stranger")); }},
        {"a piece given back twice", "given back already",
         [](eng::ObjectPool& pool) {
             eng::GameObject* p = pool.take();
             pool.giveBack(*p);
             // The second return must be refused, and the piece must also still be inactive
             // afterwards.
             return pool.giveBack(*p) || p->activeSelf();
         }},
        {"a take after the parent is gone", "its parent is gone",
         [this](eng::ObjectPool& pool) {
             runtime.destroy(*holder);
             runtime.step(kStep);
             return pool.take() != nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The lambdas read this member through the fixture, so the case that destroys the holder
        // destroys the very parent its pool was built with.
        holder = &runtime.createObject("Holder");
        eng::ObjectPool pool(runtime, *piece, holder);
        // Cleared so that the expected error can only come from this case.
        logs.clear();
        EXPECT_FALSE(c.misuse(pool));
        EXPECT_TRUE(logs.containsError(c.error));
    }

    // A pool whose original is gone makes nothing more.
    eng::GameObject& scenePiece = runtime.createObject("Piece");
    // The original is an ordinary scene object this time, so that destroying it leaves the pool
    // with nothing to copy. Both take and prewarm must then come back without making a piece.
    eng::ObjectPool pool(runtime, scenePiece, nullptr);
    runtime.destroy(scenePiece);
    runtime.step(kStep);
    logs.clear();
    EXPECT_EQ(pool.take(), nullptr);
    pool.prewarm(2);
    EXPECT_EQ(pool.available(), 0u);
    EXPECT_TRUE(logs.containsError("original"));
}

}  // namespace
