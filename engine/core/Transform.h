// Transform: position, rotation and scale relative to the parent, with ordered children.
// Y up, left-handed (+Z forward, +X right). Euler angles are degrees, applied Z, then X,
// then Y (q = qY * qX * qZ), and read back each in 0..360. World values are cached: every
// setter and re-parent marks the subtree stale, and a read recomputes only what it needs.
#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Component.h"

namespace eng {

/// Quaternion of Euler angles in degrees, in the engine's Z-X-Y order.
glm::quat eulerToQuat(const glm::vec3& degrees);
/// Euler angles in degrees, each in [0, 360), of a rotation.
glm::vec3 quatToEuler(const glm::quat& q);
/// The rotation that turns +Z along `forward` with +Y as near `up` as it can be (left-handed,
/// as Transform::lookAt turns). A zero forward gives no turn; an up along forward picks
/// another up, so the result is always a unit quaternion.
glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});

class Transform final : public Component {
  public:
    Transform() = default;

    // ---- hierarchy ----
    Transform* parent() const { return parent_; }
    /// Re-parents (null: to the scene root). With worldPositionStays the world pose is kept.
    void setParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    /// Child i in order, or null when out of range.
    Transform* child(int i) const;
    const std::vector<Transform*>& children() const { return children_; }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    Transform& root();
    bool isChildOf(const Transform& ancestor) const;
    /// Descendant by path relative to this ("a/b"), or null.
    Transform* find(std::string_view path) const;

    // ---- local pose ----
    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        markDirty(kMatrixDirty);
    }
    void setLocalRotation(const glm::quat& q) {
        localRotation_ = glm::normalize(q);
        markDirty(kMatrixDirty | kFrameDirty);
    }
    void setLocalScale(const glm::vec3& s) {
        localScale_ = s;
        markDirty(kMatrixDirty | kFrameDirty);
    }
    glm::vec3 localEulerAngles() const { return quatToEuler(localRotation_); }
    void setLocalEulerAngles(const glm::vec3& degrees) { setLocalRotation(eulerToQuat(degrees)); }

    // ---- world pose (cached; a read after a change recomputes up the stale parents) ----
    glm::vec3 position() const {
        refreshMatrix();
        return glm::vec3(world_[3]);
    }
    glm::quat rotation() const {
        refreshFrame();
        return worldRotation_;
    }
    /// Product of the local scales up the tree (exact while no rotated parent is scaled
    /// unevenly).
    glm::vec3 lossyScale() const {
        refreshFrame();
        return worldScale_;
    }
    void setPosition(const glm::vec3& world);
    void setRotation(const glm::quat& world);
    glm::vec3 eulerAngles() const { return quatToEuler(rotation()); }
    void setEulerAngles(const glm::vec3& degrees) { setRotation(eulerToQuat(degrees)); }
    const glm::mat4& localToWorldMatrix() const {
        refreshMatrix();
        return world_;
    }
    const glm::mat4& worldToLocalMatrix() const;

    glm::vec3 transformPoint(const glm::vec3& local) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 transformDirection(const glm::vec3& local) const { return rotation() * local; }
    glm::vec3 inverseTransformDirection(const glm::vec3& world) const;
    glm::vec3 forward() const { return transformDirection({0, 0, 1}); }
    glm::vec3 right() const { return transformDirection({1, 0, 0}); }
    glm::vec3 up() const { return transformDirection({0, 1, 0}); }

    // ---- moves ----
    enum class Space { Self, World };
    void translate(const glm::vec3& delta, Space space = Space::Self);
    /// Rotates by Euler degrees about the local (Self) or world axes.
    void rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    /// Turns +Z toward the point, keeping +Y as near the world up as possible.
    void lookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = {0, 1, 0});

  private:
    friend class GameObject;
    friend class Runtime;

    // What is stale. A stale bit on a transform is set on its whole subtree too (a fresh value
    // always has fresh parents), so marking stops at the first transform already marked. A new
    // transform starts all stale: the runtime may write the local pose of one it has just made
    // before anything reads it.
    static constexpr std::uint8_t kMatrixDirty = 1;   ///< world matrix (position included)
    static constexpr std::uint8_t kFrameDirty = 2;    ///< world rotation, lossy scale
    static constexpr std::uint8_t kInverseDirty = 4;  ///< inverse of the world matrix

    void markDirty(std::uint8_t bits) {
        if ((dirty_ & bits) != bits) markSubtree(bits);
    }
    void markSubtree(std::uint8_t bits);
    void refreshMatrix() const {
        if (dirty_ & kMatrixDirty) recomputeMatrix();
    }
    void refreshFrame() const {
        if (dirty_ & kFrameDirty) recomputeFrame();
    }
    void recomputeMatrix() const;
    void recomputeFrame() const;
    /// The parent's world linear part is its rotation times its lossy scale, so a world
    /// offset maps into local space without a matrix inverse.
    bool parentIsRotationAndScale() const;

    // What a move reads and writes, first and together; the matrices after.
    Transform* parent_ = nullptr;
    mutable std::uint8_t dirty_ = kMatrixDirty | kFrameDirty | kInverseDirty;
    mutable bool evenSelf_ = true;   ///< the local scale is the same on all axes
    mutable bool evenAbove_ = true;  ///< so is every ancestor's
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    mutable glm::vec3 inverseScale_{1.0f};  ///< 1 / the lossy scale, where it is not 0
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 worldScale_{1.0f};
    std::vector<Transform*> children_;
    mutable glm::mat4 world_{1.0f};
    mutable glm::mat4 inverse_{1.0f};
};

}  // namespace eng
