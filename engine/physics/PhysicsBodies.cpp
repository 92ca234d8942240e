// Rigid bodies in the Bullet world: their shapes, settings, velocities and forces.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/detail/PhysicsImpl.h"

namespace eng {

using namespace physics;

physics::Pose Physics::Impl::childPoseIn(const BodyEntry& b, const ColliderEntry& e) const {
    const Transform& bt = b.rigidbody->transform();
    const Pose w = worldPose(*e.collider, e.desc.center);
    const glm::quat inv = glm::inverse(bt.rotation());
    return {inv * (w.position - bt.position()), inv * w.rotation};
}

void Physics::Impl::rebuildBody(BodyEntry& b) {
    btRigidBody& body = *b.body;
    removeFromWorld(b);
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
            b.compound->addChildShape(toBt(child->childPose.position, child->childPose.rotation),
                                      child->shape.get());
        }
        shape = b.compound.get();
        b.usesCompound = true;
    }
    body.setCollisionShape(shape);
    // A body that is one triangle mesh smooths the inner edges of its contacts as a static
    // mesh does; in a compound the contact does not tell which child it is on.
    const bool edges = b.solid && !b.usesCompound && b.children.front()->edges;
    int flags = body.getCollisionFlags() & ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (edges) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    body.setCollisionFlags(flags);
    applySettings(b);
}

void Physics::Impl::removeFromWorld(BodyEntry& b) {
    // Bullet finds a body in its list of moving bodies by a linear search, even one that is not
    // there: skip the search when there is nothing to remove.
    if (!b.inWorld) return;
    world.removeRigidBody(b.body.get());
    b.inWorld = false;
}

void Physics::Impl::applySettings(BodyEntry& b) {
    const Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.body;
    removeFromWorld(b);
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
    // A kinematic body enters the world asleep (Bullet takes a body without mass for a static
    // one) and the step wakes it while its transform moves (see settleKinematic).
    if (!b.wheels.empty()) {
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0.0f);
    }
    if (b.kinematic != wasKinematic &&
        Pose{rb.transform().position(), rb.transform().rotation()}.finite()) {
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
    if (b.kinematic) {
        // It is back asleep, where the solver would still push with the velocity it had; a
        // move wakes it and its velocity is worked out again.
        body.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        body.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
        b.stillSteps = 0;
    }
    const int group = !b.solid                   ? 0
                      : b.kinematic              ? kKinematic
                      : rb.passesThroughPieces() ? kLoosePiece
                                                 : kDynamic;
    world.addRigidBody(&body, group, maskOf(group));
    b.inWorld = true;
    rebuildVehicle(b);
}

void Physics::addBody(Rigidbody& rb) {
    if (rb.physics_) return;
    Impl& w = *impl_;
    BodyEntry& b = *w.bodies.try_emplace(&rb).first->second;
    b.rigidbody = &rb;
    b.serial = w.nextSerial++;
    w.bodyOrder.emplace(b.serial, &b);
    w.joined(rb);
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, &b.motion, &w.placeholder);
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b);
    b.body->setUserIndex(kBodyTag);
    b.kinematic = rb.isKinematic();
    rb.physics_ = this;
    // Enters the world at its next use, where its object is then, with the colliders below.
    b.pending = true;
    b.pendingAt = w.pendingBodies.size();
    w.pendingBodies.push_back(&b);
}

void Physics::removeBody(Rigidbody& rb) {
    Impl& w = *impl_;
    BodyEntry* b = w.entryOf(rb);
    if (!b) return;
    if (b->pending) {
        // Never in the world and nothing placed in it yet: rb keeps the velocities it had.
        w.dropPending(*b);
        w.bodyOrder.erase(b->serial);
        w.bodies.erase(&rb);
        rb.physics_ = nullptr;
        return;
    }
    if (b->stale) w.dropStale(*b);  // no rebuild for a body that is going
    w.flush();                      // its colliders go to the next body up, which may be pending
    rb.velocity_ = toGlm(b->body->getLinearVelocity());
    rb.angularVelocity_ = toGlm(b->body->getAngularVelocity());
    if (b->vehicle) w.world.removeAction(b->vehicle.get());
    b->vehicle.reset();
    w.removeFromWorld(*b);
    std::vector<ColliderEntry*> moving = b->children;
    moving.insert(moving.end(), b->triggers.begin(), b->triggers.end());
    std::vector<WheelEntry*> wheels = b->wheels;
    // Detach before the entry goes, then re-home without it.
    for (ColliderEntry* e : moving) {
        e->body = nullptr;
        e->triggerBody = nullptr;
    }
    b->children.clear();
    b->triggers.clear();
    b->body->setCollisionShape(&w.placeholder);
    for (WheelEntry* wh : wheels) wh->body = nullptr;
    b->wheels.clear();
    w.bodyOrder.erase(b->serial);
    w.bodies.erase(&rb);
    rb.physics_ = nullptr;
    std::sort(moving.begin(), moving.end(),
              [](const ColliderEntry* x, const ColliderEntry* y) { return x->serial < y->serial; });
    for (ColliderEntry* e : moving) w.place(*e);
    for (WheelEntry* wh : wheels) w.homeWheel(*wh);
}

void Physics::applyBodySettings(Rigidbody& rb) {
    BodyEntry* b = impl_->entryOf(rb);
    if (b && b->pending) return;  // read when it enters the world
    impl_->flush();
    if (b) {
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
    impl_->flush();
    const BodyEntry* b = impl_->entryOf(rb);
    if (!b) return glm::vec3(0.0f);
    return toGlm(angular ? b->body->getAngularVelocity() : b->body->getLinearVelocity());
}

void Physics::setBodyVelocity(Rigidbody& rb, const glm::vec3& velocity, bool angular) {
    impl_->flush();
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
    impl_->flush();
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
    impl_->flush();
    const BodyEntry* b = impl_->entryOf(rb);
    return b && b->body->getActivationState() == ISLAND_SLEEPING;
}

void Physics::wakeBody(Rigidbody& rb) {
    impl_->flush();
    if (BodyEntry* b = impl_->entryOf(rb)) b->body->activate(true);
}

}  // namespace eng
