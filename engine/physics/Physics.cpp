// The physics module: the world's life, the fixed step (sync, step, write back, triggers) and
// colliders joining and leaving. Bullet details live in detail/PhysicsImpl.h.
#include "engine/physics/Physics.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/detail/PhysicsImpl.h"

namespace eng {

using namespace physics;

physics::BodyEntry* Physics::Impl::homeBody(const Component& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        for (const auto& comp : t->gameObject().components()) {
            if (auto* rb = dynamic_cast<const Rigidbody*>(comp.get())) {
                if (BodyEntry* b = entryOf(*rb)) return b;
            }
        }
    }
    return nullptr;
}

void Physics::Impl::sync() {
    // Re-home collider entries whose settings changed (collect first: placing edits maps).
    std::vector<ColliderEntry*> stale;
    for (auto& [c, e] : colliders) {
        if (outOfDate(*e)) stale.push_back(e.get());
    }
    std::sort(stale.begin(), stale.end(),
              [](const ColliderEntry* x, const ColliderEntry* y) { return x->serial < y->serial; });
    for (ColliderEntry* e : stale) place(*e);

    for (auto& [c, e] : colliders) {
        if (!e->object) continue;
        const Pose p = worldPose(*e->collider, e->desc.center);
        if (e->hasPose && p == e->lastPose) continue;
        if (!acceptPose(*e->collider, p, e->badPose)) continue;
        e->lastPose = p;
        e->hasPose = true;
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
                if (!acceptPose(*b->children[i]->collider, p, b->children[i]->badPose)) continue;
                b->children[i]->childPose = p;
                b->compound->updateChildTransform(static_cast<int>(i), toBt(p.position, p.rotation),
                                                  false);
                moved = true;
            }
            if (moved) b->compound->recalculateLocalAabb();
        }
        const Transform& t = r->transform();
        const Pose p{t.position(), t.rotation()};
        if (p == b->lastPose) continue;
        if (!acceptPose(*r, p, b->badPose)) continue;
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

void Physics::Impl::writeBack() {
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

glm::vec3 Physics::gravity() const {
    return toGlm(impl_->world.getGravity());
}

void Physics::setGravity(const glm::vec3& gravity) {
    if (!isFinite(gravity)) {
        if (impl_->runtime) impl_->runtime->log().error("setGravity: the gravity is not finite");
        return;
    }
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
    impl_->runtime = &collider.runtime();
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

}  // namespace eng
