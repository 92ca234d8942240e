// The physics module: the world's life, the fixed step (sync, step, write back, triggers) and
// colliders and bodies joining (in batches, at the world's next use) and leaving. Bullet details
// live in detail/PhysicsImpl.h.
#include "engine/physics/Physics.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/detail/PhysicsImpl.h"

namespace eng {

using namespace physics;

physics::BodyEntry* Physics::Impl::homeBody(const Component& c) const {
    if (bodies.empty()) return nullptr;
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        for (const auto& comp : t->gameObject().components()) {
            if (&comp->type() != rigidbodyType) continue;  // Rigidbody is final
            if (BodyEntry* b = entryOf(*static_cast<const Rigidbody*>(comp.get()))) return b;
        }
    }
    return nullptr;
}

namespace {

// Every registered entry of `map` on `object` or below it, in serial order: what a new body
// takes over. Walks the subtree, not the map, so a spawn costs the size of the piece.
template <class Entry, class Key, class Map>
std::vector<Entry*> registeredBelow(const GameObject& object, const TypeInfo* type,
                                    const Map& map) {
    std::vector<Entry*> out;
    if (map.empty()) return out;
    std::vector<const Transform*> todo{&object.transform()};
    while (!todo.empty()) {
        const Transform* t = todo.back();
        todo.pop_back();
        for (const auto& c : t->gameObject().components()) {
            if (!type || !c->type().isA(*type)) continue;
            auto it = map.find(static_cast<const Key*>(c.get()));
            if (it != map.end()) out.push_back(it->second.get());
        }
        for (auto child = t->children().rbegin(); child != t->children().rend(); ++child) {
            todo.push_back(*child);
        }
    }
    return out;
}

}  // namespace

bool Physics::Impl::flush() {
    if (pendingBodies.empty() && pendingColliders.empty() && staleBodies.empty()) return false;
    ++flushes;
    // Bodies that lost colliders are rebuilt with the rest, once each.
    std::vector<BodyEntry*> later;
    for (BodyEntry* b : staleBodies) {
        b->stale = false;
        b->rebuildQueued = true;
        later.push_back(b);
    }
    staleBodies.clear();
    std::vector<BodyEntry*> newBodies;
    std::vector<ColliderEntry*> newColliders;
    newBodies.swap(pendingBodies);
    newColliders.swap(pendingColliders);
    const auto bySerial = [](const auto* x, const auto* y) { return x->serial < y->serial; };
    std::sort(newBodies.begin(), newBodies.end(), bySerial);
    std::sort(newColliders.begin(), newColliders.end(), bySerial);

    // Bodies first, so each collider finds its home. A body starts where its object is now.
    for (BodyEntry* b : newBodies) {
        b->pending = false;
        b->builtBy = flushes;
        const Transform& t = b->rigidbody->transform();
        b->lastPose = {t.position(), t.rotation()};
        if (!acceptPose(*b->rigidbody, b->lastPose, b->badPose)) b->lastPose = {};
        b->motion.pose = toBt(b->lastPose.position, b->lastPose.rotation);
        b->body->setWorldTransform(b->motion.pose);
        b->body->setInterpolationWorldTransform(b->motion.pose);
    }
    // Colliders already in the world below a new body move into it (rare: a body added to a
    // piece after its collider was built).
    for (BodyEntry* b : newBodies) {
        for (ColliderEntry* e : registeredBelow<ColliderEntry, Collider>(b->rigidbody->gameObject(),
                                                                         colliderType, colliders)) {
            if (!e->pending && homeBody(*e->collider) != (e->trigger ? e->triggerBody : e->body)) {
                place(*e);
            }
        }
    }
    // New colliders, each body rebuilt once however many of them it takes.
    for (ColliderEntry* e : newColliders) {
        e->pending = false;
        e->builtBy = flushes;
        place(*e, &later);
    }
    for (BodyEntry* b : newBodies) {
        if (!b->rebuildQueued) {
            b->rebuildQueued = true;
            later.push_back(b);
        }
    }
    for (BodyEntry* b : later) {
        b->rebuildQueued = false;
        rebuildBody(*b);
    }
    for (BodyEntry* b : newBodies) {
        b->body->setLinearVelocity(toBt(b->rigidbody->velocity_));
        b->body->setAngularVelocity(toBt(b->rigidbody->angularVelocity_));
        for (WheelEntry* w : registeredBelow<WheelEntry, WheelCollider>(b->rigidbody->gameObject(),
                                                                        wheelType, wheels)) {
            homeWheel(*w);
        }
    }
    return true;
}

void Physics::Impl::dropPending(ColliderEntry& e) {
    ColliderEntry* last = pendingColliders.back();
    pendingColliders[e.pendingAt] = last;
    last->pendingAt = e.pendingAt;
    pendingColliders.pop_back();
    e.pending = false;
}

void Physics::Impl::markStale(BodyEntry& b) {
    if (b.stale) return;
    removeFromWorld(b);
    b.body->setCollisionShape(&placeholder);
    b.compound.reset();
    b.usesCompound = false;
    b.stale = true;
    b.staleAt = staleBodies.size();
    staleBodies.push_back(&b);
}

void Physics::Impl::dropStale(BodyEntry& b) {
    BodyEntry* last = staleBodies.back();
    staleBodies[b.staleAt] = last;
    last->staleAt = b.staleAt;
    staleBodies.pop_back();
    b.stale = false;
}

void Physics::Impl::dropPending(BodyEntry& b) {
    BodyEntry* last = pendingBodies.back();
    pendingBodies[b.pendingAt] = last;
    last->pendingAt = b.pendingAt;
    pendingBodies.pop_back();
    b.pending = false;
}

void Physics::Impl::sync(std::uint64_t fresh) {
    // Re-home collider entries whose settings changed (collect first: placing edits maps).
    std::vector<ColliderEntry*> stale;
    for (auto& [serial, e] : colliderOrder) {
        if (fresh && e->builtBy == fresh) continue;
        if (outOfDate(*e)) {
            stale.push_back(e);
        } else if (e->mesh && !e->edges && !e->trigger && ++e->unchangedSteps >= kEdgeDelaySteps) {
            smoothEdges(*e);
        }
    }
    std::sort(stale.begin(), stale.end(),
              [](const ColliderEntry* x, const ColliderEntry* y) { return x->serial < y->serial; });
    for (ColliderEntry* e : stale) place(*e);

    for (auto& [serial, e] : colliderOrder) {
        if (!e->object || (fresh && e->builtBy == fresh)) continue;
        const Pose p = worldPose(*e->collider, e->desc.center);
        if (e->hasPose && p == e->lastPose) continue;
        if (!acceptPose(*e->collider, p, e->badPose)) continue;
        e->lastPose = p;
        e->hasPose = true;
        e->object->setWorldTransform(toBt(p.position, p.rotation));
        world.updateSingleAabb(e->object.get());
    }
    for (auto& [serial, b] : bodyOrder) {
        if (fresh && b->builtBy == fresh) continue;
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
            if (moved) {
                b->compound->recalculateLocalAabb();
                b->body->activate(true);  // its contacts are out of date
            }
        }
        const Transform& t = b->rigidbody->transform();
        const Pose p{t.position(), t.rotation()};
        if (p == b->lastPose) {
            if (b->kinematic) settleKinematic(*b);
            continue;
        }
        if (!acceptPose(*b->rigidbody, p, b->badPose)) continue;
        b->lastPose = p;
        b->stillSteps = 0;
        const btTransform pose = toBt(p.position, p.rotation);
        b->motion.pose = pose;
        b->body->setWorldTransform(pose);
        // Moved by a script: a dynamic body is placed there (a teleport, velocity kept); a
        // kinematic one travels there in the step, from where it last stood, even asleep.
        if (!b->kinematic) b->body->setInterpolationWorldTransform(pose);
        b->body->activate(true);
        world.updateSingleAabb(b->body.get());
    }
}

void Physics::Impl::settleKinematic(BodyEntry& b) {
    // Bullet never puts a kinematic body to sleep by itself (it counts as static), and one
    // awake wakes everything touching it every step, so a pile on it never slept. Still for a
    // step (the step after its last move gives it a velocity of zero) it sleeps; a move wakes it.
    btRigidBody& body = *b.body;
    if (!b.wheels.empty() || body.getActivationState() == ISLAND_SLEEPING) return;
    if (++b.stillSteps < 2) return;
    body.forceActivationState(ISLAND_SLEEPING);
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

namespace {

// A piece lying across two triangles of a mesh meets the edge between them as well as their
// faces; the edge's contact normal points sideways, so the piece rocks and never rests. The
// normal is turned back to the face's where the edge is an inner one.
bool smoothInnerEdges(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                      const btCollisionObjectWrapper* b, int partB, int indexB) {
    const auto hasEdges = [](const btCollisionObjectWrapper* w) {
        const btCollisionObject* o = w->getCollisionObject();
        return (o->getCollisionFlags() & btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK) &&
               o->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE;
    };
    if (hasEdges(b)) btAdjustInternalEdgeContacts(cp, b, a, partB, indexB);
    return true;
}

}  // namespace

Physics::Physics() : impl_(std::make_unique<Impl>()) {
    gContactAddedCallback = smoothInnerEdges;
}

Physics::~Physics() {
    Impl& w = *impl_;
    for (auto& [r, b] : w.bodies) {
        if (b->vehicle) w.world.removeAction(b->vehicle.get());
        w.removeFromWorld(*b);
        b->rigidbody->physics_ = nullptr;
    }
    for (auto& [c, e] : w.colliders) {
        if (e->object) w.world.removeCollisionObject(e->object.get());
        e->collider->physics_ = nullptr;
    }
    for (auto& [wc, e] : w.wheels) e->wheel->physics_ = nullptr;
    w.wheels.clear();
    w.bodyOrder.clear();
    w.colliderOrder.clear();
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
    impl_->flush();
    impl_->world.setGravity(toBt(gravity));
    for (auto& [r, b] : impl_->bodies) impl_->applySettings(*b);
}

void Physics::syncTransforms() {
    impl_->flush();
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
    w.sync(w.flush() ? w.flushes : 0);
    for (auto& [serial, b] : w.bodyOrder) w.driveVehicle(*b, dt);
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
    ColliderEntry& e = *impl_->colliders.try_emplace(&collider).first->second;
    e.collider = &collider;
    e.serial = impl_->nextSerial++;
    impl_->colliderOrder.emplace(e.serial, &e);
    impl_->joined(collider);
    collider.physics_ = this;
    // Built at the world's next use, with whatever settings and pose it has then: a piece
    // spawned and set up costs one insert, however many setters follow.
    e.pending = true;
    e.pendingAt = impl_->pendingColliders.size();
    impl_->pendingColliders.push_back(&e);
}

void Physics::removeCollider(Collider& collider) {
    ColliderEntry* e = impl_->entryOf(collider);
    if (!e) return;
    if (e->pending) {
        // Never built: nothing in the world and no overlaps to end.
        impl_->dropPending(*e);
        impl_->colliderOrder.erase(e->serial);
        impl_->colliders.erase(&collider);
        collider.physics_ = nullptr;
        return;
    }
    impl_->unplace(*e, true);
    std::vector<Pair> gone = impl_->dropPairs(collider);
    impl_->colliderOrder.erase(e->serial);
    impl_->colliders.erase(&collider);
    collider.physics_ = nullptr;
    // The collider is still alive (its object frees at the end of the frame), so both sides
    // hear the exit now; later it could no longer be named.
    for (const Pair& p : gone) deliver(Hook::Exit, p);
}

void Physics::rebuildCollider(Collider& collider) {
    ColliderEntry* e = impl_->entryOf(collider);
    if (!e || e->pending) return;  // a pending one is built from its settings as they are then
    impl_->flush();                // its home may be a body that is still pending
    const bool wasTrigger = e->trigger;
    impl_->place(*e);
    if (wasTrigger != e->trigger) {
        for (const Pair& p : impl_->dropPairs(collider)) deliver(Hook::Exit, p);
    }
}

Rigidbody* Physics::bodyOf(const Collider& collider) const {
    impl_->flush();
    const ColliderEntry* e = impl_->entryOf(collider);
    if (!e) return nullptr;
    if (e->body) return e->body->rigidbody;
    return e->triggerBody ? e->triggerBody->rigidbody : nullptr;
}

}  // namespace eng
