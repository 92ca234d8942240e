// The Bullet world behind Physics, shared by the physics sources (and only them: every Bullet
// type of the engine stays inside engine/physics). Each enabled collider is either a child shape
// of its body's rigid body or a collision object of its own (static colliders and every
// trigger); wheels of a body make one raycast vehicle. Colliders and bodies that join wait in a
// pending list until the world is next used (see Physics::Impl::flush).
#pragma once

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Reflect.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace eng::physics {

// Collision groups. Triggers between two static colliders would fire at load for every
// scenery overlap, so at least one side must move (as scenes made for other engines expect).
constexpr int kDynamic = 1;  // also the group ray casts query as
constexpr int kStatic = 2;
constexpr int kKinematic = 4;
constexpr int kLoosePiece = 8;  // dynamic, and blind to other loose pieces
constexpr int kMovingTrigger = 64;
constexpr int kStaticTrigger = 128;
constexpr int kAll =
    kDynamic | kStatic | kKinematic | kLoosePiece | kMovingTrigger | kStaticTrigger;

inline int maskOf(int group) {
    switch (group) {
        case kDynamic:
            return kAll;
        case kLoosePiece:
            return kAll & ~kLoosePiece;
        case kStatic:
            return kDynamic | kLoosePiece | kMovingTrigger;
        case kKinematic:
            return kDynamic | kLoosePiece | kMovingTrigger | kStaticTrigger;
        case kMovingTrigger:
            return kAll;
        case kStaticTrigger:
            return kDynamic | kLoosePiece | kKinematic | kMovingTrigger;
        default:
            return 0;
    }
}

constexpr int kColliderTag = 1;  // btCollisionObject user index: what the user pointer is
constexpr int kBodyTag = 2;

inline btVector3 toBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 toGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat toGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
inline btTransform toBt(const glm::vec3& p, const glm::quat& q) {
    return btTransform(toBt(q), toBt(p));
}

inline glm::vec3 absScale(const glm::vec3& s) {
    return glm::max(glm::abs(s), glm::vec3(1e-6f));
}

inline bool isFinite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool isFinite(const glm::quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// A pose pushed into the world, to skip objects whose transform did not move.
struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    friend bool operator==(const Pose&, const Pose&) = default;
    bool finite() const { return isFinite(position) && isFinite(rotation); }
};

// Bullet's world inserts a proxy with its shape's bounds, and its next step grows every one by
// the contact threshold: a leaf moved and a second tree query for each new collider, which cost
// a spawn more than the inserts. Inserted with the bounds the step gives it, nothing is redone.
struct Broadphase final : btDbvtBroadphase {
    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                   int shapeType, void* userPtr, int group, int mask,
                                   btDispatcher* dispatcher) override {
        const btVector3 t(gContactBreakingThreshold, gContactBreakingThreshold,
                          gContactBreakingThreshold);
        return btDbvtBroadphase::createProxy(aabbMin - t, aabbMax + t, shapeType, userPtr, group,
                                             mask, dispatcher);
    }
};

// Kinematic bodies are moved through their motion state, which lets Bullet derive the
// velocity they push dynamic bodies with.
struct PoseState final : btMotionState {
    btTransform pose = btTransform::getIdentity();
    void getWorldTransform(btTransform& out) const override { out = pose; }
    void setWorldTransform(const btTransform& in) override { pose = in; }
};

struct BodyEntry;

struct ColliderEntry {
    Collider* collider = nullptr;
    std::uint64_t serial = 0;  // registration order: the order pairs are reported in
    ShapeDesc desc;
    glm::vec3 scale{1.0f};
    bool trigger = false;
    std::unique_ptr<btTriangleMesh> mesh;      // before shape: the shape reads it
    std::unique_ptr<btTriangleInfoMap> edges;  // a triangle mesh's inner edges, for contacts
    int unchangedSteps = 0;                    // steps since the shape was last built
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // static colliders and triggers
    BodyEntry* body = nullptr;                  // solid colliders under a body
    BodyEntry* triggerBody = nullptr;           // triggers under a body (for self-overlap)
    bool pending = false;                       // registered, not yet built into the world
    std::size_t pendingAt = 0;                  // index in the pending list, while pending
    std::uint64_t builtBy = 0;                  // the flush that built it
    Pose lastPose;
    Pose childPose;  // pose in the body's frame, when part of one
    bool hasPose = false;
    bool badPose = false;  // its transform is not finite (said once, until it is again)
    // Mesh colliders: the triangles the shape was built from (local, unscaled), for the
    // triangle and texture coordinate of a ray hit; kept triangle i is the source's
    // meshTriangles[i] (a triangle with an index out of range is dropped).
    std::vector<glm::vec3> meshVertices;
    std::vector<std::uint32_t> meshIndices;
    std::vector<glm::vec2> meshUvs;
    std::vector<int> meshTriangles;
    // A mesh from the world's mesh source: whose, and at which revision, when built.
    bool sourced = false;
    std::weak_ptr<const void> sourceOwner;
    std::uint64_t sourceRevision = 0;
};

struct WheelEntry {
    WheelCollider* wheel = nullptr;
    BodyEntry* body = nullptr;
    int index = -1;  // in the body's vehicle
};

struct BodyEntry {
    Rigidbody* rigidbody = nullptr;
    std::uint64_t serial = 0;              // registration order, as for colliders
    std::vector<ColliderEntry*> children;  // compound child order
    std::vector<ColliderEntry*> triggers;  // trigger colliders homed here (objects of their own)
    std::unique_ptr<btCompoundShape> compound;
    PoseState motion;
    std::unique_ptr<btRigidBody> body;
    Pose lastPose;  // what the transform read after the last write-back
    bool badPose = false;
    int stillSteps = 0;  // kinematic: steps in a row its transform stayed where it was
    bool usesCompound = false;
    bool solid = false;
    bool kinematic = false;
    bool inWorld = false;
    bool pending = false;  // registered, not yet in the world
    std::size_t pendingAt = 0;
    std::uint64_t builtBy = 0;   // the flush that built it
    bool rebuildQueued = false;  // in a flush's list of bodies to rebuild once at its end
    bool stale = false;          // lost a collider: out of the world until the next flush
    std::size_t staleAt = 0;     // index in the stale list, while stale
    std::vector<WheelEntry*> wheels;
    std::unique_ptr<btVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
};

// The nearest hit a ray may see: no triggers, no bodies without solid shapes, no `ignore`
// (a vehicle's own chassis). `part` is the shape part Bullet reports for the hit.
struct ClosestRay final : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    const btCollisionObject* ignore = nullptr;
    int part = -1;       // a triangle of a mesh, or a child of a compound (see shapePart)
    int shapePart = -1;  // -1 when `part` is a compound's child, else the mesh part hit
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override;
};

// An entry kept in its map's own node (nodes never move), handled like the pointer it would
// otherwise be: one allocation per collider or body instead of two, which a spawn of a thousand
// pieces notices.
template <class Entry>
struct InNode {
    // Const as a pointer is: a const holder still hands out the entry, as unique_ptr did.
    mutable Entry entry;
    Entry* get() const { return &entry; }
    Entry* operator->() const { return &entry; }
    Entry& operator*() const { return entry; }
};

// Overlapping colliders where one is a trigger; `a` is the trigger (the earlier one when both).
struct Pair {
    Ref<Collider> a, b;
    std::uint64_t keyLow = 0, keyHigh = 0;
    friend bool operator<(const Pair& x, const Pair& y) {
        return x.keyLow != y.keyLow ? x.keyLow < y.keyLow : x.keyHigh < y.keyHigh;
    }
    bool sameKey(const Pair& o) const { return keyLow == o.keyLow && keyHigh == o.keyHigh; }
};

enum class Hook { Enter, Stay, Exit };

/// Sends the hook to the trigger's side, then to the other side, while both still live.
void deliver(Hook hook, const Pair& pair);

}  // namespace eng::physics

namespace eng {

struct Physics::Impl {
    using ColliderEntry = physics::ColliderEntry;
    using BodyEntry = physics::BodyEntry;
    using WheelEntry = physics::WheelEntry;
    using Pair = physics::Pair;
    using Pose = physics::Pose;

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    physics::Broadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btSphereShape placeholder{0.5f};  // shape of a body with no solid collider (collides with none)

    std::unordered_map<const Collider*, physics::InNode<ColliderEntry>> colliders;
    std::unordered_map<const Rigidbody*, physics::InNode<BodyEntry>> bodies;
    std::unordered_map<const WheelCollider*, std::unique_ptr<WheelEntry>> wheels;
    // The same entries by serial. Each step hands the world its moves in this order: a hash
    // map's order follows where the allocator put the entries, which changes from run to run
    // (and between the desktop's and the web's libraries), and the world's pairs, and so the
    // simulation, follow the order it hears of moves in.
    std::map<std::uint64_t, ColliderEntry*> colliderOrder;
    std::map<std::uint64_t, BodyEntry*> bodyOrder;
    std::vector<Pair> pairs;  // sorted; the overlaps as of the last step
    // Joined since the world was last used; built into it together by flush().
    std::vector<ColliderEntry*> pendingColliders;
    std::vector<BodyEntry*> pendingBodies;
    std::vector<BodyEntry*> staleBodies;  // rebuilt by the next flush
    std::uint64_t flushes = 0;            // flushes that built something
    std::uint64_t nextSerial = 1;
    MeshSource meshSource;
    float lastDt = 0.02f;
    Runtime* runtime = nullptr;  // of the components registered, for errors that have no owner
    // The registry's entries of the physics types: a look along a component's type chain costs
    // a few compares where a dynamic_cast per component was most of a spawn's bookkeeping.
    const TypeRegistry* typesOf = nullptr;
    const TypeInfo* colliderType = nullptr;
    const TypeInfo* rigidbodyType = nullptr;
    const TypeInfo* wheelType = nullptr;

    Impl() { world.setGravity(btVector3(0.0f, -9.81f, 0.0f)); }

    // Notes the runtime of a component joining, and its registry's physics types.
    void joined(const Component& c) {
        runtime = &c.runtime();
        const TypeRegistry& types = runtime->types();
        if (typesOf == &types) return;
        typesOf = &types;
        colliderType = types.of<Collider>();
        rigidbodyType = types.of<Rigidbody>();
        wheelType = types.of<WheelCollider>();
    }

    ColliderEntry* entryOf(const Collider& c) const {
        auto it = colliders.find(&c);
        return it == colliders.end() ? nullptr : it->second.get();
    }
    BodyEntry* entryOf(const Rigidbody& r) const {
        auto it = bodies.find(&r);
        return it == bodies.end() ? nullptr : it->second.get();
    }
    // The nearest registered body at or above the collider's object.
    BodyEntry* homeBody(const Component& c) const;

    // ---- joining (Physics.cpp) ----
    // Builds every pending body and collider into the world, and rebuilds stale bodies. Called
    // first by everything that reads the world or places into it (steps, ray casts,
    // syncTransforms, body and wheel calls, changes to built colliders, body removals), so
    // nothing can tell the world was late; cheap when nothing waits. True when it built.
    bool flush();
    void dropPending(ColliderEntry& e);
    void dropPending(BodyEntry& b);
    // Takes a body that lost a collider out of the world, to be rebuilt by the next flush: a
    // piece given back loses its collider and then its body, and the body is rebuilt for
    // nothing in between.
    void markStale(BodyEntry& b);
    void dropStale(BodyEntry& b);

    // ---- shapes and colliders (PhysicsShapes.cpp) ----
    std::unique_ptr<btCollisionShape> buildShape(ColliderEntry& e, bool forceConvex);
    static std::unique_ptr<btCollisionShape> makeBox(glm::vec3 half);
    std::unique_ptr<btCollisionShape> buildMesh(ColliderEntry& e, bool forceConvex);
    // Works out which edges of a built triangle mesh are inner ones, so that contacts on them
    // take the face's normal (see smoothInnerEdges). It costs about two builds of the shape,
    // so a mesh gets it once it has gone kEdgeDelaySteps unchanged: one given a new mesh every
    // frame never pays it, and what rests on a mesh that holds still is what needs it.
    void smoothEdges(ColliderEntry& e);
    static constexpr int kEdgeDelaySteps = 5;
    static Pose worldPose(const Collider& c, const glm::vec3& center);
    // Puts the collider where it belongs now: in a body, or as an object of its own. With
    // `later` the body is queued there to be rebuilt once, instead of at once.
    void place(ColliderEntry& e, std::vector<BodyEntry*>* later = nullptr);
    // With `staleBody` a body it leaves is rebuilt by the next flush (see markStale).
    void unplace(ColliderEntry& e, bool staleBody = false);
    // Collider settings, scale or source mesh that changed since the shape was built
    // (reflection writes too).
    bool outOfDate(const ColliderEntry& e) const;
    // False, with an error line the first time, when a transform's pose is not finite: the
    // world keeps the last good one rather than poison Bullet's bounds.
    static bool acceptPose(const Component& c, const Pose& p, bool& bad);

    // ---- bodies (PhysicsBodies.cpp) ----
    Pose childPoseIn(const BodyEntry& b, const ColliderEntry& e) const;
    void rebuildBody(BodyEntry& b);
    // Flags, mass, gravity, damping and factors from the component; (re-)adds the body.
    void applySettings(BodyEntry& b);
    void removeFromWorld(BodyEntry& b);

    // ---- wheels (PhysicsWheels.cpp) ----
    void rebuildVehicle(BodyEntry& b);
    void homeWheel(WheelEntry& w);
    // Wheel settings from the components, before a step of `dt` seconds.
    void driveVehicle(BodyEntry& b, float dt);

    // ---- steps (Physics.cpp) ----
    // Moves what follows its transform and picks up changed settings. Entries built by flush
    // number `fresh` (one that ran just before, with nothing in between) are skipped: they were
    // built from what the scene is now.
    void sync(std::uint64_t fresh = 0);
    // A kinematic body whose transform did not move this step: asleep once it is at rest.
    void settleKinematic(BodyEntry& b);
    void writeBack();

    // ---- triggers (PhysicsTriggers.cpp) ----
    // Triggers share a body with colliders of that body; those are not overlaps.
    const void* ownerOf(const Collider& c) const;
    Pair makePair(Collider& x, Collider& y) const;
    std::vector<Pair> touchingPairs() const;
    bool paired(const Pair& p) const;
    // Both colliders still registered under the serials the pair was made with.
    bool alive(const Pair& p) const;
    void updateTriggers();
    // Ends every overlap of `c` now; returns them for the exit calls.
    std::vector<Pair> dropPairs(const Collider& c);

    // ---- ray casts (PhysicsRays.cpp) ----
    Collider* colliderOf(const btCollisionObject* object, int part, int shapePart,
                         const btVector3& point) const;
    float rayLength(const Ray& ray, float maxDistance) const;
    // Fills the triangle, corner weights and texture coordinate of a hit on a mesh collider.
    void describeMeshHit(RaycastHit& hit, int part, int shapePart) const;
};

}  // namespace eng
