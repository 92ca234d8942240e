// The Bullet world behind Physics. Every Bullet type of the engine stays in this file. Each
// enabled collider is either a child shape of its body's rigid body or a collision object of its
// own (static colliders and every trigger); wheels of a body make one raycast vehicle.
#include "engine/physics/Physics.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace eng {

namespace {

// Collision groups. Triggers between two static colliders would fire at load for every
// scenery overlap, so at least one side must move (as scenes made for other engines expect).
constexpr int kDynamic = 1;  // also the group ray casts query as
constexpr int kStatic = 2;
constexpr int kKinematic = 4;
constexpr int kMovingTrigger = 64;
constexpr int kStaticTrigger = 128;
constexpr int kAll = kDynamic | kStatic | kKinematic | kMovingTrigger | kStaticTrigger;

int maskOf(int group) {
    switch (group) {
        case kDynamic:
            return kAll;
        case kStatic:
            return kDynamic | kMovingTrigger;
        case kKinematic:
            return kDynamic | kMovingTrigger | kStaticTrigger;
        case kMovingTrigger:
            return kAll;
        case kStaticTrigger:
            return kDynamic | kKinematic | kMovingTrigger;
        default:
            return 0;
    }
}

constexpr int kColliderTag = 1;  // btCollisionObject user index: what the user pointer is
constexpr int kBodyTag = 2;

btVector3 toBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
glm::vec3 toGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion toBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
glm::quat toGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
btTransform toBt(const glm::vec3& p, const glm::quat& q) {
    return btTransform(toBt(q), toBt(p));
}

glm::vec3 absScale(const glm::vec3& s) {
    return glm::max(glm::abs(s), glm::vec3(1e-6f));
}

// A pose pushed into the world, to skip objects whose transform did not move.
struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    friend bool operator==(const Pose&, const Pose&) = default;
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
    std::unique_ptr<btTriangleMesh> mesh;  // before shape: the shape reads it
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // static colliders and triggers
    BodyEntry* body = nullptr;                  // solid colliders under a body
    BodyEntry* triggerBody = nullptr;           // triggers under a body (for self-overlap)
    Pose lastPose;
    Pose childPose;  // pose in the body's frame, when part of one
    bool hasPose = false;
};

struct WheelEntry {
    WheelCollider* wheel = nullptr;
    BodyEntry* body = nullptr;
    int index = -1;  // in the body's vehicle
};

struct BodyEntry {
    Rigidbody* rigidbody = nullptr;
    std::vector<ColliderEntry*> children;  // compound child order
    std::unique_ptr<btCompoundShape> compound;
    PoseState motion;
    std::unique_ptr<btRigidBody> body;
    Pose lastPose;  // what the transform read after the last write-back
    bool usesCompound = false;
    bool solid = false;
    bool kinematic = false;
    std::vector<WheelEntry*> wheels;
    std::unique_ptr<btVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
};

// Everything a ray cast should not see: triggers, bodies without solid shapes, a chassis.
bool rayMaySee(const btBroadphaseProxy* proxy, const btCollisionObject* ignore) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == ignore) return false;
    if (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
    return proxy->m_collisionFilterGroup != 0;
}

struct ClosestRay final : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    const btCollisionObject* ignore = nullptr;
    int part = -1;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ClosestRayResultCallback::needsCollision(proxy) && rayMaySee(proxy, ignore);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
};

struct AllRay final : btCollisionWorld::AllHitsRayResultCallback {
    using AllHitsRayResultCallback::AllHitsRayResultCallback;
    std::vector<int> parts;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return AllHitsRayResultCallback::needsCollision(proxy) && rayMaySee(proxy, nullptr);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        parts.push_back(r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        return AllHitsRayResultCallback::addSingleResult(r, normalInWorld);
    }
};

// Wheel rays must skip the chassis they start inside of, and triggers.
struct WheelRaycaster final : btVehicleRaycaster {
    WheelRaycaster(btDynamicsWorld& world, const btCollisionObject& chassis)
        : world_(world), chassis_(chassis) {}
    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        ClosestRay ray(from, to);
        ray.ignore = &chassis_;
        ray.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        world_.rayTest(from, to, ray);
        if (!ray.hasHit()) return nullptr;
        result.m_hitPointInWorld = ray.m_hitPointWorld;
        result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
        result.m_distFraction = ray.m_closestHitFraction;
        return const_cast<btCollisionObject*>(ray.m_collisionObject);
    }

  private:
    btDynamicsWorld& world_;
    const btCollisionObject& chassis_;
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

void callHook(GameObject& object, Hook hook, Collider& other) {
    Ref<GameObject> self(object);
    Ref<Collider> otherRef(other);
    // A hook may add or remove components: walk by index and check again after each call.
    for (std::size_t i = 0; i < object.components().size(); ++i) {
        Component* c = object.components()[i].get();
        switch (hook) {
            case Hook::Enter:
                c->onTriggerEnter(other);
                break;
            case Hook::Stay:
                c->onTriggerStay(other);
                break;
            case Hook::Exit:
                c->onTriggerExit(other);
                break;
        }
        if (!self || !otherRef) return;
    }
}

void deliver(Hook hook, const Pair& pair) {
    Collider* a = pair.a.get();
    Collider* b = pair.b.get();
    if (!a || !b) return;
    callHook(a->gameObject(), hook, *b);
    a = pair.a.get();
    b = pair.b.get();
    if (a && b) callHook(b->gameObject(), hook, *a);
}

}  // namespace

struct Physics::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btSphereShape placeholder{0.5f};  // shape of a body with no solid collider (collides with none)

    std::unordered_map<const Collider*, std::unique_ptr<ColliderEntry>> colliders;
    std::unordered_map<const Rigidbody*, std::unique_ptr<BodyEntry>> bodies;
    std::unordered_map<const WheelCollider*, std::unique_ptr<WheelEntry>> wheels;
    std::vector<Pair> pairs;  // sorted; the overlaps as of the last step
    std::uint64_t nextSerial = 1;
    MeshSource meshSource;
    float lastDt = 0.02f;

    Impl() { world.setGravity(btVector3(0.0f, -9.81f, 0.0f)); }

    ColliderEntry* entryOf(const Collider& c) const {
        auto it = colliders.find(&c);
        return it == colliders.end() ? nullptr : it->second.get();
    }
    BodyEntry* entryOf(const Rigidbody& r) const {
        auto it = bodies.find(&r);
        return it == bodies.end() ? nullptr : it->second.get();
    }

    // The nearest registered body at or above the collider's object.
    BodyEntry* homeBody(const Component& c) const {
        for (const Transform* t = &c.transform(); t; t = t->parent()) {
            for (const auto& comp : t->gameObject().components()) {
                if (auto* rb = dynamic_cast<const Rigidbody*>(comp.get())) {
                    if (BodyEntry* b = entryOf(*rb)) return b;
                }
            }
        }
        return nullptr;
    }

    // ---- shapes ----

    std::unique_ptr<btCollisionShape> buildShape(ColliderEntry& e, bool forceConvex) {
        const ShapeDesc& d = e.desc;
        const glm::vec3 s = e.scale;
        e.mesh.reset();
        switch (d.kind) {
            case ShapeDesc::Kind::Box:
                return makeBox(glm::abs(d.size) * s * 0.5f);
            case ShapeDesc::Kind::Sphere:
                return std::make_unique<btSphereShape>(
                    std::max(std::abs(d.radius) * std::max({s.x, s.y, s.z}), 1e-4f));
            case ShapeDesc::Kind::Capsule: {
                const int axis = std::clamp(d.direction, 0, 2);
                float across = 0.0f;
                for (int i = 0; i < 3; ++i) {
                    if (i != axis) across = std::max(across, s[i]);
                }
                const float r = std::max(std::abs(d.radius) * across, 1e-4f);
                const float cylinder = std::max(std::abs(d.height) * s[axis] - 2.0f * r, 0.0f);
                if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
                if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
                return std::make_unique<btCapsuleShape>(r, cylinder);
            }
            case ShapeDesc::Kind::Mesh:
                return buildMesh(e, forceConvex);
        }
        return makeBox(glm::vec3(0.5f));
    }

    static std::unique_ptr<btCollisionShape> makeBox(glm::vec3 half) {
        half = glm::max(half, glm::vec3(1e-4f));
        auto box = std::make_unique<btBoxShape>(toBt(half));
        // The margin sits inside a box; thin boxes need a thinner one to keep their size.
        box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
        return box;
    }

    std::unique_ptr<btCollisionShape> buildMesh(ColliderEntry& e, bool forceConvex) {
        const auto* mc = static_cast<const MeshCollider*>(e.collider);
        std::vector<glm::vec3> vertices = mc->vertices();
        std::vector<unsigned> indices = mc->indices();
        if (vertices.empty() && meshSource && meshSource(mc->gameObject(), vertices, indices) &&
            !vertices.empty()) {
            std::erase_if(indices, [&](unsigned i) { return i >= vertices.size(); });
            indices.resize(indices.size() / 3 * 3);
        }
        if (vertices.empty()) return makeBox(e.scale * 0.5f);
        const bool convex = e.desc.convex || forceConvex || indices.size() < 3;
        if (convex) {
            auto hull = std::make_unique<btConvexHullShape>();
            for (const glm::vec3& v : vertices) hull->addPoint(toBt(v * e.scale), false);
            hull->recalcLocalAabb();
            hull->setMargin(0.005f);  // hull margins grow the shape outward: keep it small
            return hull;
        }
        e.mesh = std::make_unique<btTriangleMesh>();
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            e.mesh->addTriangle(toBt(vertices[indices[i]] * e.scale),
                                toBt(vertices[indices[i + 1]] * e.scale),
                                toBt(vertices[indices[i + 2]] * e.scale));
        }
        return std::make_unique<btBvhTriangleMeshShape>(e.mesh.get(), true);
    }

    // ---- colliders ----

    static Pose worldPose(const Collider& c, const glm::vec3& center) {
        const Transform& t = c.transform();
        return {t.transformPoint(center), t.rotation()};
    }

    // Puts the collider where it belongs now: in a body, or as an object of its own.
    void place(ColliderEntry& e) {
        unplace(e);
        Collider& c = *e.collider;
        e.desc = c.shapeDesc();
        e.scale = absScale(c.transform().lossyScale());
        e.trigger = c.isTrigger();
        BodyEntry* home = homeBody(c);
        if (!e.trigger && home) {
            const bool dynamicBody = !home->rigidbody->isKinematic();
            if (dynamicBody && e.desc.kind == ShapeDesc::Kind::Mesh && !e.desc.convex) {
                c.runtime().log().error("MeshCollider on \"" + c.gameObject().name() +
                                        "\": a dynamic body needs a convex mesh; using its hull");
            }
            e.shape = buildShape(e, dynamicBody);
            e.body = home;
            home->children.push_back(&e);
            rebuildBody(*home);
            return;
        }
        e.shape = buildShape(e, false);
        e.triggerBody = e.trigger ? home : nullptr;
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(e.shape.get());
        object->setUserPointer(&e);
        object->setUserIndex(kColliderTag);
        int group = kStatic;
        if (e.trigger) {
            object->setCollisionFlags(object->getCollisionFlags() |
                                      btCollisionObject::CF_NO_CONTACT_RESPONSE);
            group = home ? kMovingTrigger : kStaticTrigger;
        }
        object->setCollisionFlags(object->getCollisionFlags() |
                                  btCollisionObject::CF_STATIC_OBJECT);
        e.lastPose = worldPose(c, e.desc.center);
        e.hasPose = true;
        object->setWorldTransform(toBt(e.lastPose.position, e.lastPose.rotation));
        world.addCollisionObject(object.get(), group, maskOf(group));
        e.object = std::move(object);
    }

    void unplace(ColliderEntry& e) {
        if (e.object) {
            world.removeCollisionObject(e.object.get());
            e.object.reset();
        }
        if (BodyEntry* b = e.body) {
            std::erase(b->children, &e);
            e.body = nullptr;
            rebuildBody(*b);  // before the shape goes: the body may still point at it
        }
        e.triggerBody = nullptr;
        e.shape.reset();
        e.mesh.reset();
    }

    // Collider settings or scale that changed since the shape was built (reflection writes too).
    bool outOfDate(const ColliderEntry& e) const {
        const Collider& c = *e.collider;
        return c.isTrigger() != e.trigger || !(c.shapeDesc() == e.desc) ||
               absScale(c.transform().lossyScale()) != e.scale;
    }

    // ---- bodies ----

    Pose childPoseIn(const BodyEntry& b, const ColliderEntry& e) const {
        const Transform& bt = b.rigidbody->transform();
        const Pose w = worldPose(*e.collider, e.desc.center);
        const glm::quat inv = glm::inverse(bt.rotation());
        return {inv * (w.position - bt.position()), inv * w.rotation};
    }

    void rebuildBody(BodyEntry& b) {
        btRigidBody& body = *b.body;
        world.removeRigidBody(&body);
        auto old = std::move(b.compound);
        b.usesCompound = false;
        b.solid = !b.children.empty();
        btCollisionShape* shape = &placeholder;
        if (b.children.size() == 1) {
            ColliderEntry& only = *b.children.front();
            only.childPose = childPoseIn(b, only);
            if (glm::length(only.childPose.position) < 1e-6f &&
                std::abs(std::abs(only.childPose.rotation.w) - 1.0f) < 1e-6f) {
                shape = only.shape.get();
            }
        }
        if (b.solid && shape == &placeholder) {
            b.compound = std::make_unique<btCompoundShape>(b.children.size() > 8);
            for (ColliderEntry* child : b.children) {
                child->childPose = childPoseIn(b, *child);
                b.compound->addChildShape(
                    toBt(child->childPose.position, child->childPose.rotation), child->shape.get());
            }
            shape = b.compound.get();
            b.usesCompound = true;
        }
        body.setCollisionShape(shape);
        applySettings(b, false);
    }

    // Flags, mass, gravity, damping and factors from the component; re-adds the body.
    void applySettings(BodyEntry& b, bool readd = true) {
        const Rigidbody& rb = *b.rigidbody;
        btRigidBody& body = *b.body;
        if (readd) world.removeRigidBody(&body);
        const bool wasKinematic = b.kinematic;
        b.kinematic = rb.isKinematic();
        int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setCollisionFlags(flags);
        const float mass = b.kinematic ? 0.0f : std::max(rb.mass(), 1e-4f);
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        if (mass > 0.0f) body.getCollisionShape()->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
        body.updateInertiaTensor();
        const bool gravity = rb.useGravity() && !b.kinematic;
        int bodyFlags = body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
        if (!gravity) bodyFlags |= BT_DISABLE_WORLD_GRAVITY;
        body.setFlags(bodyFlags);
        body.setGravity(gravity ? world.getGravity() : btVector3(0.0f, 0.0f, 0.0f));
        body.setDamping(rb.drag(), rb.angularDrag());
        const int k = rb.constraints();
        body.setLinearFactor(btVector3((k & FreezePositionX) ? 0.0f : 1.0f,
                                       (k & FreezePositionY) ? 0.0f : 1.0f,
                                       (k & FreezePositionZ) ? 0.0f : 1.0f));
        body.setAngularFactor(btVector3((k & FreezeRotationX) ? 0.0f : 1.0f,
                                        (k & FreezeRotationY) ? 0.0f : 1.0f,
                                        (k & FreezeRotationZ) ? 0.0f : 1.0f));
        if (b.kinematic || !b.wheels.empty()) {
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            body.forceActivationState(ACTIVE_TAG);
            body.setDeactivationTime(0.0f);
        }
        if (b.kinematic != wasKinematic) {
            // A body let go starts at rest where its transform is.
            const Transform& t = rb.transform();
            const btTransform pose = toBt(t.position(), t.rotation());
            body.setWorldTransform(pose);
            body.setInterpolationWorldTransform(pose);
            b.motion.pose = pose;
            body.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
            body.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
            b.lastPose = {t.position(), t.rotation()};
        }
        const int group = !b.solid ? 0 : (b.kinematic ? kKinematic : kDynamic);
        world.addRigidBody(&body, group, maskOf(group));
        rebuildVehicle(b);
    }

    // ---- wheels ----

    void rebuildVehicle(BodyEntry& b) {
        if (b.vehicle) {
            world.removeAction(b.vehicle.get());
            b.vehicle.reset();
        }
        for (WheelEntry* w : b.wheels) w->index = -1;
        if (b.wheels.empty() || b.kinematic) return;
        b.raycaster = std::make_unique<WheelRaycaster>(world, *b.body);
        btRaycastVehicle::btVehicleTuning tuning;
        b.vehicle = std::make_unique<btRaycastVehicle>(tuning, b.body.get(), b.raycaster.get());
        b.vehicle->setCoordinateSystem(0, 1, 2);
        for (WheelEntry* w : b.wheels) {
            const WheelCollider& wc = *w->wheel;
            btWheelInfo& info =
                b.vehicle->addWheel(btVector3(0, 0, 0), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                    wc.suspensionDistance, wc.radius, tuning, false);
            (void)info;
            w->index = b.vehicle->getNumWheels() - 1;
        }
        world.addAction(b.vehicle.get());
        b.body->forceActivationState(DISABLE_DEACTIVATION);
    }

    void homeWheel(WheelEntry& w) {
        BodyEntry* home = homeBody(*w.wheel);
        if (home == w.body) return;
        if (BodyEntry* old = w.body) {
            std::erase(old->wheels, &w);
            w.body = nullptr;
            applySettings(*old);
        }
        w.body = home;
        if (home) {
            home->wheels.push_back(&w);
            applySettings(*home);
        }
    }

    // Wheel settings from the components, before a step of `dt` seconds.
    void driveVehicle(BodyEntry& b, float dt) {
        if (!b.vehicle) return;
        const Transform& bt = b.rigidbody->transform();
        const glm::quat inv = glm::inverse(bt.rotation());
        for (WheelEntry* w : b.wheels) {
            if (w->index < 0) continue;
            const WheelCollider& wc = *w->wheel;
            btWheelInfo& info = b.vehicle->getWheelInfo(w->index);
            const Transform& t = wc.transform();
            const glm::quat rel = inv * t.rotation();
            const float radius = std::max(wc.radius, 1e-3f);
            const float travel = std::max(wc.suspensionDistance, 1e-3f);
            info.m_chassisConnectionPointCS =
                toBt(inv * (t.transformPoint(wc.center) - bt.position()));
            info.m_wheelDirectionCS = toBt(rel * glm::vec3(0, -1, 0));
            // Bullet's forward is its axle crossed with up: this axle makes it our +Z.
            info.m_wheelAxleCS = toBt(rel * glm::vec3(-1, 0, 0));
            info.m_wheelsRadius = radius;
            info.m_suspensionRestLength1 = travel;
            info.m_maxSuspensionTravelCm = travel * 100.0f;
            info.m_suspensionStiffness = wc.suspensionStiffness;
            info.m_wheelsDampingCompression = wc.dampingCompression;
            info.m_wheelsDampingRelaxation = wc.dampingRelaxation;
            info.m_frictionSlip = wc.frictionSlip;
            info.m_rollInfluence = wc.rollInfluence;
            // Enough for a hard landing of the whole body on one wheel.
            info.m_maxSuspensionForce = std::max(b.rigidbody->mass(), 1.0f) * 9.81f * 50.0f;
            b.vehicle->setSteeringValue(glm::radians(wc.steerAngle), w->index);
            b.vehicle->applyEngineForce(wc.motorTorque / radius, w->index);
            // Bullet's brake is the rolling-friction impulse allowed in one step.
            b.vehicle->setBrake(std::max(wc.brakeTorque, 0.0f) / radius * dt, w->index);
        }
    }

    // ---- steps ----

    void sync() {
        // Re-home collider entries whose settings changed (collect first: placing edits maps).
        std::vector<ColliderEntry*> stale;
        for (auto& [c, e] : colliders) {
            if (outOfDate(*e)) stale.push_back(e.get());
        }
        std::sort(stale.begin(), stale.end(), [](const ColliderEntry* x, const ColliderEntry* y) {
            return x->serial < y->serial;
        });
        for (ColliderEntry* e : stale) place(*e);

        for (auto& [c, e] : colliders) {
            if (!e->object) continue;
            const Pose p = worldPose(*e->collider, e->desc.center);
            if (e->hasPose && p == e->lastPose) continue;
            e->lastPose = p;
            e->object->setWorldTransform(toBt(p.position, p.rotation));
            world.updateSingleAabb(e->object.get());
        }
        for (auto& [r, b] : bodies) {
            if (b->usesCompound) {
                // Child colliders on descendants may have moved within the body.
                bool moved = false;
                for (std::size_t i = 0; i < b->children.size(); ++i) {
                    const Pose p = childPoseIn(*b, *b->children[i]);
                    if (p == b->children[i]->childPose) continue;
                    b->children[i]->childPose = p;
                    b->compound->updateChildTransform(static_cast<int>(i),
                                                      toBt(p.position, p.rotation), false);
                    moved = true;
                }
                if (moved) b->compound->recalculateLocalAabb();
            }
            const Transform& t = r->transform();
            const Pose p{t.position(), t.rotation()};
            if (p == b->lastPose) continue;
            b->lastPose = p;
            const btTransform pose = toBt(p.position, p.rotation);
            b->motion.pose = pose;
            b->body->setWorldTransform(pose);
            if (!b->kinematic) {
                // Moved by a script: place it there (a teleport, velocity kept).
                b->body->setInterpolationWorldTransform(pose);
                b->body->activate(true);
            }
            world.updateSingleAabb(b->body.get());
        }
    }

    void writeBack() {
        for (auto& [r, b] : bodies) {
            if (b->kinematic || !b->body->isActive()) continue;
            const btTransform& pose = b->body->getWorldTransform();
            Transform& t = r->transform();
            t.setPosition(toGlm(pose.getOrigin()));
            t.setRotation(toGlm(pose.getRotation()));
            // Read back: a parent's rounding must not look like a script's move next step.
            b->lastPose = {t.position(), t.rotation()};
        }
    }

    Collider* colliderOf(const btCollisionObject* object, int part, const btVector3& point) const {
        if (object->getUserIndex() == kColliderTag) {
            return static_cast<ColliderEntry*>(object->getUserPointer())->collider;
        }
        if (object->getUserIndex() != kBodyTag) return nullptr;
        const auto* b = static_cast<const BodyEntry*>(object->getUserPointer());
        if (b->children.empty()) return nullptr;
        if (!b->usesCompound) return b->children.front()->collider;
        const auto n = static_cast<int>(b->children.size());
        if (part >= 0 && part < n && b->children[part]->shape->isConvex()) {
            return b->children[part]->collider;
        }
        // A triangle mesh child reports its triangle, not its child index: find it by place.
        for (int i = 0; i < n; ++i) {
            btVector3 lo, hi;
            b->compound->getChildShape(i)->getAabb(
                object->getWorldTransform() * b->compound->getChildTransform(i), lo, hi);
            const btVector3 slack(1e-3f, 1e-3f, 1e-3f);
            lo -= slack;
            hi += slack;
            if (point.x() >= lo.x() && point.y() >= lo.y() && point.z() >= lo.z() &&
                point.x() <= hi.x() && point.y() <= hi.y() && point.z() <= hi.z()) {
                return b->children[i]->collider;
            }
        }
        return b->children.front()->collider;
    }

    // Triggers share a body with colliders of that body; those are not overlaps.
    const void* ownerOf(const Collider& c) const {
        const ColliderEntry* e = entryOf(c);
        if (e && e->body) return e->body;
        if (e && e->triggerBody) return e->triggerBody;
        return &c.gameObject();
    }

    Pair makePair(Collider& x, Collider& y) const {
        const ColliderEntry& ex = *entryOf(x);
        const ColliderEntry& ey = *entryOf(y);
        const bool xFirst = ex.trigger && (!ey.trigger || ex.serial < ey.serial);
        Pair p;
        p.a = xFirst ? &x : &y;
        p.b = xFirst ? &y : &x;
        p.keyLow = std::min(ex.serial, ey.serial);
        p.keyHigh = std::max(ex.serial, ey.serial);
        return p;
    }

    std::vector<Pair> touchingPairs() const {
        std::vector<Pair> now;
        const int manifolds = dispatcher.getNumManifolds();
        for (int m = 0; m < manifolds; ++m) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
            const btCollisionObject* o0 = manifold->getBody0();
            const btCollisionObject* o1 = manifold->getBody1();
            const auto noResponse = btCollisionObject::CF_NO_CONTACT_RESPONSE;
            if (!(o0->getCollisionFlags() & noResponse) &&
                !(o1->getCollisionFlags() & noResponse)) {
                continue;
            }
            for (int i = 0; i < manifold->getNumContacts(); ++i) {
                const btManifoldPoint& pt = manifold->getContactPoint(i);
                // Points within the breaking distance stay in a manifold while apart.
                if (pt.getDistance() > 0.0f) continue;
                Collider* c0 = colliderOf(o0, pt.m_index0, pt.getPositionWorldOnA());
                Collider* c1 = colliderOf(o1, pt.m_index1, pt.getPositionWorldOnB());
                if (!c0 || !c1 || c0 == c1) continue;
                if (ownerOf(*c0) == ownerOf(*c1)) continue;
                const ColliderEntry* e0 = entryOf(*c0);
                const ColliderEntry* e1 = entryOf(*c1);
                if (!e0 || !e1 || (!e0->trigger && !e1->trigger)) continue;
                now.push_back(makePair(*c0, *c1));
            }
        }
        std::sort(now.begin(), now.end());
        now.erase(std::unique(now.begin(), now.end(),
                              [](const Pair& x, const Pair& y) { return x.sameKey(y); }),
                  now.end());
        return now;
    }

    bool paired(const Pair& p) const {
        auto it = std::lower_bound(pairs.begin(), pairs.end(), p);
        return it != pairs.end() && it->sameKey(p);
    }

    // Both colliders still registered under the serials the pair was made with.
    bool alive(const Pair& p) const {
        const Collider* a = p.a.get();
        const Collider* b = p.b.get();
        if (!a || !b) return false;
        const ColliderEntry* ea = entryOf(*a);
        const ColliderEntry* eb = entryOf(*b);
        if (!ea || !eb) return false;
        return std::min(ea->serial, eb->serial) == p.keyLow &&
               std::max(ea->serial, eb->serial) == p.keyHigh;
    }

    void updateTriggers() {
        std::vector<Pair> now = touchingPairs();
        std::vector<Pair> exits, enters, stays;
        std::set_difference(pairs.begin(), pairs.end(), now.begin(), now.end(),
                            std::back_inserter(exits));
        std::set_difference(now.begin(), now.end(), pairs.begin(), pairs.end(),
                            std::back_inserter(enters));
        std::set_intersection(now.begin(), now.end(), pairs.begin(), pairs.end(),
                              std::back_inserter(stays));
        // Hooks may disable or destroy colliders, which ends their pairs at once with an exit.
        // A pair joins the list only as its enter goes out, so no exit comes before an enter.
        pairs = stays;
        for (const Pair& p : exits) deliver(Hook::Exit, p);
        for (const Pair& p : enters) {
            if (!alive(p) || paired(p)) continue;
            pairs.insert(std::upper_bound(pairs.begin(), pairs.end(), p), p);
            deliver(Hook::Enter, p);
        }
        for (const Pair& p : stays) {
            if (paired(p) && alive(p)) deliver(Hook::Stay, p);
        }
    }

    // Ends every overlap of `c` now; returns them for the exit calls.
    std::vector<Pair> dropPairs(const Collider& c) {
        std::vector<Pair> gone;
        std::erase_if(pairs, [&](const Pair& p) {
            if (p.a.get() != &c && p.b.get() != &c) return false;
            gone.push_back(p);
            return true;
        });
        return gone;
    }

    float rayLength(const Ray& ray, float maxDistance) const {
        // An infinite ray is cut at the far side of everything in the world: a shorter ray
        // keeps the hit fraction precise in single precision.
        btVector3 lo, hi;
        broadphase.getBroadphaseAabb(lo, hi);
        float far = 0.0f;
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 corner((i & 1) ? hi.x() : lo.x(), (i & 2) ? hi.y() : lo.y(),
                                   (i & 4) ? hi.z() : lo.z());
            far = std::max(far, glm::length(corner - ray.origin));
        }
        return std::min(maxDistance, far + 1.0f);
    }
};

// ---------------------------------------------------------------- module

Physics::Physics() : impl_(std::make_unique<Impl>()) {}

Physics::~Physics() {
    Impl& w = *impl_;
    for (auto& [r, b] : w.bodies) {
        if (b->vehicle) w.world.removeAction(b->vehicle.get());
        w.world.removeRigidBody(b->body.get());
        b->rigidbody->physics_ = nullptr;
    }
    for (auto& [c, e] : w.colliders) {
        if (e->object) w.world.removeCollisionObject(e->object.get());
        e->collider->physics_ = nullptr;
    }
    for (auto& [wc, e] : w.wheels) e->wheel->physics_ = nullptr;
    w.wheels.clear();
    w.bodies.clear();
    w.colliders.clear();
}

std::optional<RaycastHit> Physics::raycast(const Ray& ray, float maxDistance) const {
    const float dirLength = glm::length(ray.direction);
    if (!(maxDistance > 0.0f) || dirLength < 1e-8f) return std::nullopt;
    const Ray unit{ray.origin, ray.direction / dirLength};
    const float length = impl_->rayLength(unit, maxDistance);
    const btVector3 from = toBt(unit.origin);
    const btVector3 to = toBt(unit.at(length));
    ClosestRay cb(from, to);
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    impl_->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    Collider* c = impl_->colliderOf(cb.m_collisionObject, cb.part, cb.m_hitPointWorld);
    if (!c) return std::nullopt;
    RaycastHit hit;
    hit.collider = c;
    hit.point = toGlm(cb.m_hitPointWorld);
    hit.normal = glm::normalize(toGlm(cb.m_hitNormalWorld));
    hit.distance = cb.m_closestHitFraction * length;
    return hit;
}

std::vector<RaycastHit> Physics::raycastAll(const Ray& ray, float maxDistance) const {
    std::vector<RaycastHit> hits;
    const float dirLength = glm::length(ray.direction);
    if (!(maxDistance > 0.0f) || dirLength < 1e-8f) return hits;
    const Ray unit{ray.origin, ray.direction / dirLength};
    const float length = impl_->rayLength(unit, maxDistance);
    const btVector3 from = toBt(unit.origin);
    const btVector3 to = toBt(unit.at(length));
    AllRay cb(from, to);
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    impl_->world.rayTest(from, to, cb);
    for (int i = 0; i < cb.m_collisionObjects.size(); ++i) {
        Collider* c =
            impl_->colliderOf(cb.m_collisionObjects[i], cb.parts[i], cb.m_hitPointWorld[i]);
        if (!c) continue;
        RaycastHit hit;
        hit.collider = c;
        hit.point = toGlm(cb.m_hitPointWorld[i]);
        hit.normal = glm::normalize(toGlm(cb.m_hitNormalWorld[i]));
        hit.distance = cb.m_hitFractions[i] * length;
        hits.push_back(hit);
    }
    // Bullet reports hits in broadphase order; a mesh may report several faces.
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    std::vector<RaycastHit> once;
    for (const RaycastHit& h : hits) {
        const bool seen = std::any_of(once.begin(), once.end(), [&](const RaycastHit& o) {
            return o.collider == h.collider;
        });
        if (!seen) once.push_back(h);
    }
    return once;
}

glm::vec3 Physics::gravity() const {
    return toGlm(impl_->world.getGravity());
}

void Physics::setGravity(const glm::vec3& gravity) {
    impl_->world.setGravity(toBt(gravity));
    for (auto& [r, b] : impl_->bodies) impl_->applySettings(*b);
}

void Physics::syncTransforms() {
    impl_->sync();
}

void Physics::setMeshSource(MeshSource source) {
    impl_->meshSource = std::move(source);
}

std::size_t Physics::colliderCount() const {
    return impl_->colliders.size();
}

std::size_t Physics::bodyCount() const {
    return impl_->bodies.size();
}

void Physics::fixedStep(float dt) {
    Impl& w = *impl_;
    w.lastDt = dt;
    w.sync();
    for (auto& [r, b] : w.bodies) w.driveVehicle(*b, dt);
    w.world.stepSimulation(dt, 0, dt);
    w.writeBack();
    w.updateTriggers();
}

void Physics::objectDestroyed(GameObject& object) {
    // Components leave in onDisable; this catches any that never got one.
    for (const auto& c : object.components()) {
        if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->physics_ == this) {
            removeCollider(*col);
        } else if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->physics_ == this) {
            removeBody(*rb);
        } else if (auto* wh = dynamic_cast<WheelCollider*>(c.get()); wh && wh->physics_ == this) {
            removeWheel(*wh);
        }
    }
}

// ---------------------------------------------------------------- colliders

void Physics::addCollider(Collider& collider) {
    if (collider.physics_) return;
    auto entry = std::make_unique<ColliderEntry>();
    entry->collider = &collider;
    entry->serial = impl_->nextSerial++;
    ColliderEntry& e = *entry;
    impl_->colliders.emplace(&collider, std::move(entry));
    collider.physics_ = this;
    impl_->place(e);
}

void Physics::removeCollider(Collider& collider) {
    ColliderEntry* e = impl_->entryOf(collider);
    if (!e) return;
    impl_->unplace(*e);
    std::vector<Pair> gone = impl_->dropPairs(collider);
    impl_->colliders.erase(&collider);
    collider.physics_ = nullptr;
    // The collider is still alive (its object frees at the end of the frame), so both sides
    // hear the exit now; later it could no longer be named.
    for (const Pair& p : gone) deliver(Hook::Exit, p);
}

void Physics::rebuildCollider(Collider& collider) {
    ColliderEntry* e = impl_->entryOf(collider);
    if (!e) return;
    const bool wasTrigger = e->trigger;
    impl_->place(*e);
    if (wasTrigger != e->trigger) {
        for (const Pair& p : impl_->dropPairs(collider)) deliver(Hook::Exit, p);
    }
}

Rigidbody* Physics::bodyOf(const Collider& collider) const {
    const ColliderEntry* e = impl_->entryOf(collider);
    if (!e) return nullptr;
    if (e->body) return e->body->rigidbody;
    return e->triggerBody ? e->triggerBody->rigidbody : nullptr;
}

// ---------------------------------------------------------------- bodies

namespace {
// The registered colliders and wheels at or below `object`, whose home may have changed.
template <class T, class Map>
std::vector<T*> registeredBelow(const GameObject& object, const Map& map) {
    std::vector<T*> out;
    for (auto& [key, entry] : map) {
        const Transform& t = key->transform();
        if (&t == &object.transform() || t.isChildOf(object.transform())) {
            out.push_back(const_cast<T*>(key));
        }
    }
    return out;
}
}  // namespace

void Physics::addBody(Rigidbody& rb) {
    if (rb.physics_) return;
    Impl& w = *impl_;
    auto entry = std::make_unique<BodyEntry>();
    BodyEntry& b = *entry;
    b.rigidbody = &rb;
    const Transform& t = rb.transform();
    b.lastPose = {t.position(), t.rotation()};
    b.motion.pose = toBt(b.lastPose.position, b.lastPose.rotation);
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, &b.motion, &w.placeholder);
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b);
    b.body->setUserIndex(kBodyTag);
    b.kinematic = rb.isKinematic();
    w.bodies.emplace(&rb, std::move(entry));
    rb.physics_ = this;
    w.world.addRigidBody(b.body.get(), 0, 0);
    w.rebuildBody(b);
    b.body->setLinearVelocity(toBt(rb.velocity_));
    b.body->setAngularVelocity(toBt(rb.angularVelocity_));
    // Colliders and wheels below move into the new body (ordered, for a stable shape order).
    auto below = registeredBelow<Collider>(rb.gameObject(), w.colliders);
    std::sort(below.begin(), below.end(), [&](Collider* x, Collider* y) {
        return w.entryOf(*x)->serial < w.entryOf(*y)->serial;
    });
    for (Collider* c : below) {
        ColliderEntry& e = *w.entryOf(*c);
        if (w.homeBody(*c) != (e.trigger ? e.triggerBody : e.body)) w.place(e);
    }
    for (WheelCollider* wc : registeredBelow<WheelCollider>(rb.gameObject(), w.wheels)) {
        w.homeWheel(*w.wheels.at(wc));
    }
}

void Physics::removeBody(Rigidbody& rb) {
    Impl& w = *impl_;
    BodyEntry* b = w.entryOf(rb);
    if (!b) return;
    rb.velocity_ = toGlm(b->body->getLinearVelocity());
    rb.angularVelocity_ = toGlm(b->body->getAngularVelocity());
    if (b->vehicle) w.world.removeAction(b->vehicle.get());
    b->vehicle.reset();
    w.world.removeRigidBody(b->body.get());
    std::vector<ColliderEntry*> moving;
    for (auto& [c, e] : w.colliders) {
        if (e->body == b || e->triggerBody == b) moving.push_back(e.get());
    }
    std::vector<WheelEntry*> wheels = b->wheels;
    // Detach before the entry goes, then re-home without it.
    for (ColliderEntry* e : moving) {
        if (e->body == b) {
            e->body = nullptr;
            b->children.clear();
        }
        e->triggerBody = nullptr;
    }
    b->body->setCollisionShape(&w.placeholder);
    for (WheelEntry* wh : wheels) wh->body = nullptr;
    b->wheels.clear();
    w.bodies.erase(&rb);
    rb.physics_ = nullptr;
    std::sort(moving.begin(), moving.end(),
              [](const ColliderEntry* x, const ColliderEntry* y) { return x->serial < y->serial; });
    for (ColliderEntry* e : moving) w.place(*e);
    for (WheelEntry* wh : wheels) w.homeWheel(*wh);
}

void Physics::applyBodySettings(Rigidbody& rb) {
    if (BodyEntry* b = impl_->entryOf(rb)) {
        const bool kinematicChanged = b->kinematic != rb.isKinematic();
        impl_->applySettings(*b);
        // Mesh colliders of a body that turned dynamic must become convex.
        if (kinematicChanged) {
            std::vector<ColliderEntry*> children = b->children;
            for (ColliderEntry* e : children) {
                if (e->desc.kind == ShapeDesc::Kind::Mesh) impl_->place(*e);
            }
        }
    }
}

glm::vec3 Physics::bodyVelocity(const Rigidbody& rb, bool angular) const {
    const BodyEntry* b = impl_->entryOf(rb);
    if (!b) return glm::vec3(0.0f);
    return toGlm(angular ? b->body->getAngularVelocity() : b->body->getLinearVelocity());
}

void Physics::setBodyVelocity(Rigidbody& rb, const glm::vec3& velocity, bool angular) {
    BodyEntry* b = impl_->entryOf(rb);
    if (!b || b->kinematic) return;
    if (angular) {
        b->body->setAngularVelocity(toBt(velocity));
    } else {
        b->body->setLinearVelocity(toBt(velocity));
    }
    b->body->activate(true);
}

void Physics::addBodyForce(Rigidbody& rb, const glm::vec3& v, ForceMode mode, bool torque) {
    BodyEntry* b = impl_->entryOf(rb);
    if (!b || b->kinematic) return;
    btRigidBody& body = *b->body;
    body.activate(true);
    const btVector3 x = toBt(v);
    if (!torque) {
        switch (mode) {
            case ForceMode::Force:
                body.applyCentralForce(x);
                break;
            case ForceMode::Acceleration:
                body.applyCentralForce(x * rb.mass());
                break;
            case ForceMode::Impulse:
                body.applyCentralImpulse(x);
                break;
            case ForceMode::VelocityChange:
                body.setLinearVelocity(body.getLinearVelocity() + x * body.getLinearFactor());
                break;
        }
        return;
    }
    // Torques in acceleration terms go through the world inertia tensor.
    btMatrix3x3 inertia = body.getInvInertiaTensorWorld();
    const bool invertible = std::abs(inertia.determinant()) > 1e-12f;
    if (invertible) inertia = inertia.inverse();
    switch (mode) {
        case ForceMode::Force:
            body.applyTorque(x);
            break;
        case ForceMode::Impulse:
            body.applyTorqueImpulse(x);
            break;
        case ForceMode::Acceleration:
            if (invertible) body.applyTorque(inertia * x);
            break;
        case ForceMode::VelocityChange:
            body.setAngularVelocity(body.getAngularVelocity() + x * body.getAngularFactor());
            break;
    }
}

bool Physics::bodySleeping(const Rigidbody& rb) const {
    const BodyEntry* b = impl_->entryOf(rb);
    return b && b->body->getActivationState() == ISLAND_SLEEPING;
}

void Physics::wakeBody(Rigidbody& rb) {
    if (BodyEntry* b = impl_->entryOf(rb)) b->body->activate(true);
}

// ---------------------------------------------------------------- wheels

void Physics::addWheel(WheelCollider& wheel) {
    if (wheel.physics_) return;
    auto entry = std::make_unique<WheelEntry>();
    entry->wheel = &wheel;
    WheelEntry& e = *entry;
    impl_->wheels.emplace(&wheel, std::move(entry));
    wheel.physics_ = this;
    impl_->homeWheel(e);
}

void Physics::removeWheel(WheelCollider& wheel) {
    auto it = impl_->wheels.find(&wheel);
    if (it == impl_->wheels.end()) return;
    WheelEntry& e = *it->second;
    if (BodyEntry* b = e.body) {
        std::erase(b->wheels, &e);
        e.body = nullptr;
        impl_->applySettings(*b);
    }
    impl_->wheels.erase(it);
    wheel.physics_ = nullptr;
}

bool Physics::wheelPose(const WheelCollider& wheel, glm::vec3& position,
                        glm::quat& rotation) const {
    auto it = impl_->wheels.find(&wheel);
    if (it == impl_->wheels.end()) return false;
    const WheelEntry& e = *it->second;
    if (!e.body || !e.body->vehicle || e.index < 0) return false;
    btRaycastVehicle& vehicle = *e.body->vehicle;
    vehicle.updateWheelTransform(e.index, false);
    const btWheelInfo& info = vehicle.getWheelInfo(e.index);
    position = toGlm(info.m_worldTransform.getOrigin());
    // Bullet's own wheel basis is turned half a turn about up; build ours from the parts.
    const glm::quat chassis = toGlm(e.body->body->getWorldTransform().getRotation());
    const glm::quat rel =
        glm::inverse(e.body->rigidbody->transform().rotation()) * wheel.transform().rotation();
    rotation = chassis * rel * glm::angleAxis(info.m_steering, glm::vec3(0, 1, 0)) *
               glm::angleAxis(info.m_rotation, glm::vec3(1, 0, 0));
    return true;
}

bool Physics::wheelGrounded(const WheelCollider& wheel) const {
    auto it = impl_->wheels.find(&wheel);
    if (it == impl_->wheels.end()) return false;
    const WheelEntry& e = *it->second;
    if (!e.body || !e.body->vehicle || e.index < 0) return false;
    return e.body->vehicle->getWheelInfo(e.index).m_raycastInfo.m_isInContact;
}

float Physics::wheelRpm(const WheelCollider& wheel) const {
    auto it = impl_->wheels.find(&wheel);
    if (it == impl_->wheels.end()) return 0.0f;
    const WheelEntry& e = *it->second;
    if (!e.body || !e.body->vehicle || e.index < 0 || impl_->lastDt <= 0.0f) return 0.0f;
    const btWheelInfo& info = e.body->vehicle->getWheelInfo(e.index);
    const float radiansPerSecond = info.m_deltaRotation / impl_->lastDt;
    return radiansPerSecond * 60.0f / (2.0f * 3.14159265f);
}

// ---------------------------------------------------------------- registration

void registerPhysics(TypeRegistry& types) {
    types.add<Collider, Component>("Collider")
        .field("isTrigger", &Collider::isTrigger_)
        .field("center", &Collider::center_);
    types.add<BoxCollider, Collider>("BoxCollider").field("size", &BoxCollider::size_);
    types.add<SphereCollider, Collider>("SphereCollider").field("radius", &SphereCollider::radius_);
    types.add<CapsuleCollider, Collider>("CapsuleCollider")
        .field("radius", &CapsuleCollider::radius_)
        .field("height", &CapsuleCollider::height_)
        .field("direction", &CapsuleCollider::direction_);
    types.add<MeshCollider, Collider>("MeshCollider").field("convex", &MeshCollider::convex_);
    types.add<Rigidbody, Component>("Rigidbody")
        .field("mass", &Rigidbody::mass_)
        .field("isKinematic", &Rigidbody::isKinematic_)
        .field("useGravity", &Rigidbody::useGravity_)
        .field("drag", &Rigidbody::drag_)
        .field("angularDrag", &Rigidbody::angularDrag_)
        .field("constraints", &Rigidbody::constraints_)
        .field("velocity", &Rigidbody::velocity_)
        .field("angularVelocity", &Rigidbody::angularVelocity_);
    types.add<WheelCollider, Component>("WheelCollider")
        .field("center", &WheelCollider::center)
        .field("radius", &WheelCollider::radius)
        .field("suspensionDistance", &WheelCollider::suspensionDistance)
        .field("suspensionStiffness", &WheelCollider::suspensionStiffness)
        .field("dampingCompression", &WheelCollider::dampingCompression)
        .field("dampingRelaxation", &WheelCollider::dampingRelaxation)
        .field("frictionSlip", &WheelCollider::frictionSlip)
        .field("rollInfluence", &WheelCollider::rollInfluence)
        .field("steerAngle", &WheelCollider::steerAngle)
        .field("motorTorque", &WheelCollider::motorTorque)
        .field("brakeTorque", &WheelCollider::brakeTorque);
}

}  // namespace eng
