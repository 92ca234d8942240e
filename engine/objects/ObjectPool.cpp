/*
 * Recycles copies of one object by moving references between a free stack and a map of pieces
 * handed out. Both take overloads go through takeAt, which pops a free piece or instantiates a new
 * one and records it in out_; giveBack checks that record before it returns the piece to free_.
 * prewarm fills free_ through make and leaves out_ alone. Pieces can be destroyed outside the
 * pool, so both containers may hold dead entries, which takes and counts skip and sweeps drop.
 */
#include "engine/objects/ObjectPool.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Text.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

// hasParent_ remembers that a parent was asked for: parent_ resolving to null later then means a
// destroyed parent, not a pool that works at the scene root.
ObjectPool::ObjectPool(Runtime& runtime, const GameObject& original, GameObject* parent)
    : runtime_(runtime),
      original_(const_cast<GameObject&>(original)),
      parent_(parent),
      hasParent_(parent != nullptr) {}

GameObject* ObjectPool::take() {
    return takeAt(nullptr, nullptr);
}

GameObject* ObjectPool::take(const glm::vec3& position, const glm::quat& rotation) {
    return takeAt(&position, &rotation);
}

GameObject* ObjectPool::takeAt(const glm::vec3* position, const glm::quat* rotation) {
    const GameObject* original = original_.get();
    if (!original) {
        runtime_.log().error("ObjectPool: its original is gone; no piece to hand out");
        return nullptr;
    }
    GameObject* parent = parent_.get();
    if (hasParent_ && !parent) {
        runtime_.log().error("ObjectPool of \"" + printable(original->name()) +
                             "\": its parent is gone; no piece to hand out");
        return nullptr;
    }
    Transform* under = parent ? &parent->transform() : nullptr;

    GameObject* piece = nullptr;
    while (!free_.empty() && !piece) {
        piece = free_.back().get();  // a piece destroyed while free is skipped
        free_.pop_back();
    }
    if (piece) {
        // Back where a new copy would stand: under the parent at the original's local pose (at
        // its world pose without a parent), bodies at rest.
        Transform& t = piece->transform();
        const Transform& from = original->transform();
        if (t.parent() != under) t.setParent(under, false);
        if (under) {
            t.setLocalPosition(from.localPosition());
            t.setLocalRotation(from.localRotation());
            t.setLocalScale(from.localScale());
        } else {
            t.setLocalPosition(from.position());
            t.setLocalRotation(from.rotation());
            t.setLocalScale(from.lossyScale());
        }
        // The world placement must follow the local pose above, which it overrides; the scale
        // stays the original's.
        if (position) t.setPosition(*position);
        if (rotation) t.setRotation(*rotation);
        for (Rigidbody* rb : piece->getComponentsInChildren<Rigidbody>(true)) {
            rb->setVelocity(glm::vec3(0.0f));
            rb->setAngularVelocity(glm::vec3(0.0f));
        }
        piece->setActive(true);
    } else {
        // The two take overloads pass both pointers or neither, so testing position covers
        // rotation as well.
        piece = position ? runtime_.instantiate(*original, *position, *rotation, under)
                         : runtime_.instantiate(*original, under);
        if (!piece) return nullptr;
        if (!piece->activeSelf()) piece->setActive(true);  // an inactive original
    }
    // Keyed by slot index, so a new piece in the slot of a destroyed one replaces its dead entry.
    out_[piece->handle().index] = piece->handle();
    sweepOut();
    return piece;
}

bool ObjectPool::giveBack(GameObject& piece) {
    auto it = out_.find(piece.handle().index);
    if (it == out_.end() || it->second != piece.handle()) {
        runtime_.log().error("ObjectPool: \"" + printable(piece.name()) +
                             "\" was not handed out by this pool (or was given back already); "
                             "it is left as it is");
        return false;
    }
    // Erased so that a second giveBack of the same piece finds no entry and free_ never gets it
    // twice.
    out_.erase(it);
    piece.setActive(false);
    free_.emplace_back(piece);
    return true;
}

void ObjectPool::prewarm(std::size_t count) {
    // Dead entries go first so that size() counts usable pieces: with 5 entries, 2 of them dead,
    // and a count of 8, five copies are made.
    std::erase_if(free_, [](const Ref<GameObject>& p) { return !p; });
    while (free_.size() < count) {
        GameObject* piece = make();
        if (!piece) return;
        free_.emplace_back(*piece);
    }
}

GameObject* ObjectPool::make() {
    const GameObject* original = original_.get();
    GameObject* parent = parent_.get();
    if (!original || (hasParent_ && !parent)) {
        runtime_.log().error("ObjectPool: its original or its parent is gone; nothing to make");
        return nullptr;
    }
    GameObject* piece = runtime_.instantiate(*original, parent ? &parent->transform() : nullptr);
    if (piece) piece->setActive(false);
    return piece;
}

void ObjectPool::sweepOut() {
    // A sweep waits for sweepAt_ entries, then sets the next threshold to twice the survivors, so
    // its cost is spread over many takes: 50 left alive of 64 move it to 100, while 10 left keep
    // it at 64.
    if (out_.size() < sweepAt_) return;
    std::erase_if(out_, [](const auto& entry) {
        return detail::HandleTable::instance().get(entry.second) == nullptr;
    });
    sweepAt_ = std::max<std::size_t>(64, out_.size() * 2);
}

std::size_t ObjectPool::available() const {
    return static_cast<std::size_t>(
        std::count_if(free_.begin(), free_.end(), [](const Ref<GameObject>& p) { return !!p; }));
}

// Each handle is looked up because out_ keeps destroyed pieces until a sweep, so its size may be
// too high.
std::size_t ObjectPool::inUse() const {
    return static_cast<std::size_t>(std::count_if(out_.begin(), out_.end(), [](const auto& e) {
        return detail::HandleTable::instance().get(e.second) != nullptr;
    }));
}

}  // namespace eng
