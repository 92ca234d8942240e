// Trigger overlaps: contact manifolds with a trigger side, diffed each step into exit, enter
// and stay calls to the scripts of both objects.
#include <algorithm>
#include <iterator>

#include "engine/core/GameObject.h"
#include "engine/physics/detail/PhysicsImpl.h"

namespace eng {

using namespace physics;

namespace {

// Finds overlaps that involve a trigger and tells the scripts on both sides what changed.
// updateTriggers() takes the present overlaps from touchingPairs(), compares them with the stored
// pairs, and sends exits, then enters, then stays through deliver() to this function. The stored
// list must stay sorted, since the set operations and the search in paired() rely on it. Hooks can
// change the scene midway, so pairs and handles are checked again between calls.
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
        // Must come before the loop condition reads the object again, since the hook may have
        // destroyed it.
        if (!self || !otherRef) return;
    }
}

}  // namespace

// The first object's scripts run before the second's, and the handles are read again in between
// because those scripts may destroy either collider. A pair with a side already gone is dropped
// silently.
void physics::deliver(Hook hook, const Pair& pair) {
    Collider* a = pair.a.get();
    Collider* b = pair.b.get();
    if (!a || !b) return;
    callHook(a->gameObject(), hook, *b);
    a = pair.a.get();
    b = pair.b.get();
    if (a && b) callHook(b->gameObject(), hook, *a);
}

// The result is an identity to compare, not something to read through. Colliders of one body share
// it, and so do colliders without a body on one object.
const void* Physics::Impl::ownerOf(const Collider& c) const {
    const ColliderEntry* e = entryOf(c);
    if (e && e->body) return e->body;
    if (e && e->triggerBody) return e->triggerBody;
    return &c.gameObject();
}

// Both colliders must have entries. The trigger becomes the first side, or the lower serial if
// both are triggers: trigger 7 against solid 3 gives a = 7, with keys 3 and 7. The keys do not
// depend on argument order.
physics::Pair Physics::Impl::makePair(Collider& x, Collider& y) const {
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

std::vector<physics::Pair> Physics::Impl::touchingPairs() const {
    std::vector<Pair> now;
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        const auto noResponse = btCollisionObject::CF_NO_CONTACT_RESPONSE;
        // Skips a whole manifold early when neither object is a trigger.
        if (!(o0->getCollisionFlags() & noResponse) && !(o1->getCollisionFlags() & noResponse)) {
            continue;
        }
        for (int i = 0; i < manifold->getNumContacts(); ++i) {
            const btManifoldPoint& pt = manifold->getContactPoint(i);
            // Points within the breaking distance stay in a manifold while apart.
            if (pt.getDistance() > 0.0f) continue;
            // A compound body can hold several colliders, so the collider is resolved for each
            // contact point from its part and triangle index.
            Collider* c0 = colliderOf(o0, pt.m_index0, pt.m_partId0, pt.getPositionWorldOnA());
            Collider* c1 = colliderOf(o1, pt.m_index1, pt.m_partId1, pt.getPositionWorldOnB());
            if (!c0 || !c1 || c0 == c1) continue;
            if (ownerOf(*c0) == ownerOf(*c1)) continue;
            const ColliderEntry* e0 = entryOf(*c0);
            const ColliderEntry* e1 = entryOf(*c1);
            if (!e0 || !e1 || (!e0->trigger && !e1->trigger)) continue;
            now.push_back(makePair(*c0, *c1));
        }
    }
    // Several contact points of one manifold can yield the same pair; sorting puts the copies side
    // by side for unique() and readies the list for the set operations.
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end(),
                          [](const Pair& x, const Pair& y) { return x.sameKey(y); }),
              now.end());
    return now;
}

bool Physics::Impl::paired(const Pair& p) const {
    auto it = std::lower_bound(pairs.begin(), pairs.end(), p);
    // The search returns the first pair not below this one, which may be a different pair, so the
    // key is still compared.
    return it != pairs.end() && it->sameKey(p);
}

bool Physics::Impl::alive(const Pair& p) const {
    const Collider* a = p.a.get();
    const Collider* b = p.b.get();
    if (!a || !b) return false;
    const ColliderEntry* ea = entryOf(*a);
    const ColliderEntry* eb = entryOf(*b);
    if (!ea || !eb) return false;
    // Matching serials reject a pair whose collider has since been given another entry.
    return std::min(ea->serial, eb->serial) == p.keyLow &&
           std::max(ea->serial, eb->serial) == p.keyHigh;
}

void Physics::Impl::updateTriggers() {
    std::vector<Pair> now = touchingPairs();
    // With A and B stored and B and C touching now, A exits, C enters and B stays.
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
    // These have already left the stored list, so a hook that drops a collider cannot have the
    // same exit returned by dropPairs().
    for (const Pair& p : exits) deliver(Hook::Exit, p);
    for (const Pair& p : enters) {
        if (!alive(p) || paired(p)) continue;
        // Inserted in sorted position before the call, so a hook that removes the collider finds
        // the pair and can end it.
        pairs.insert(std::upper_bound(pairs.begin(), pairs.end(), p), p);
        deliver(Hook::Enter, p);
    }
    // Walks the local copy, because hooks may alter the stored list. A pair that entered in this
    // step gets no stay until the next.
    for (const Pair& p : stays) {
        if (paired(p) && alive(p)) deliver(Hook::Stay, p);
    }
}

// Only takes the pairs out and returns them; sending exits is left to the caller. The collider
// must still be reachable through its handles, or its pairs would not match.
std::vector<physics::Pair> Physics::Impl::dropPairs(const Collider& c) {
    std::vector<Pair> gone;
    std::erase_if(pairs, [&](const Pair& p) {
        if (p.a.get() != &c && p.b.get() != &c) return false;
        gone.push_back(p);
        return true;
    });
    return gone;
}

}  // namespace eng
