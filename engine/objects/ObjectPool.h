// ObjectPool: copies of one original (a prefab template or any object) handed out and taken
// back, so a scene that lays, pops and clears pieces by the hundred reuses them instead of
// making and destroying objects. A piece given back is inactive: its scripts are disabled and
// its colliders and bodies have left the physics world.
#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <unordered_map>
#include <vector>

#include "engine/core/Handle.h"

namespace eng {

class GameObject;
class Runtime;

class ObjectPool {
  public:
    /// Copies of `original` (kept by handle: a destroyed original makes no more copies), each
    /// made under `parent`, or at the scene root when it is null. Makes nothing yet.
    ObjectPool(Runtime& runtime, const GameObject& original, GameObject* parent = nullptr);

    /// A piece made active under the pool's parent with the original's local position,
    /// rotation and scale and its rigid bodies at rest, as a new copy would be: a free one when
    /// there is one (the last given back first), else a new copy. What else was done to a
    /// reused piece (its tag, materials, settings) stays. Null, with an error line, when the
    /// original is gone.
    GameObject* take();
    /// The same, placed at a world position and rotation before it becomes active, so its
    /// colliders join the world there.
    GameObject* take(const glm::vec3& position, const glm::quat& rotation);
    /// Deactivates a piece taken from this pool and keeps it for a later take. A piece this
    /// pool did not hand out, or one already given back, is refused with an error line and
    /// left as it is (false).
    bool giveBack(GameObject& piece);
    /// Makes inactive copies until `count` are free to take, so that a burst of takes later
    /// (a needle stage, a level's cream) makes none. Their awake hooks run now.
    void prewarm(std::size_t count);

    /// Free pieces that still exist.
    std::size_t available() const;
    /// Pieces handed out and not given back that still exist.
    std::size_t inUse() const;

  private:
    GameObject* takeAt(const glm::vec3* position, const glm::quat* rotation);
    /// A new copy under the parent, inactive; null when the original is gone.
    GameObject* make();
    /// Forgets pieces handed out that were destroyed since, once there are enough of them.
    void sweepOut();

    Runtime& runtime_;
    Ref<GameObject> original_;
    Ref<GameObject> parent_;
    bool hasParent_ = false;
    std::vector<Ref<GameObject>> free_;
    // Handed out, by handle slot (the handle itself tells a reused slot from the piece).
    std::unordered_map<std::uint32_t, Handle> out_;
    std::size_t sweepAt_ = 64;
};

}  // namespace eng
