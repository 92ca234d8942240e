// Physics: the world every collider, rigid body and wheel of a runtime lives in (Bullet inside;
// no Bullet type shows here). A RuntimeModule: add one with runtime.addModule before objects
// are enabled; components join it in onEnable and leave in onDisable. Those that join are built
// into the world together at its next use (a step, a ray cast, a body call), so a thousand
// pieces spawned in a frame cost a thousand inserts and nothing more. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Ray.h"
#include "engine/core/Runtime.h"

namespace eng {

class Collider;
class Rigidbody;
class WheelCollider;
class MeshCollider;
class GameObject;
class TypeRegistry;
enum class ForceMode;

/// One ray hit. The collider pointer is good until the collider is destroyed (end of frame).
struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};               ///< world, metres
    glm::vec3 normal{0.0f, 1.0f, 0.0f};  ///< world, unit, the surface's outward normal
    float distance = 0.0f;               ///< metres along the ray from its origin
    /// Mesh colliders: the triangle hit, an index into the mesh's triangles (three indices
    /// each) as the collider got them; -1 on other shapes. A convex mesh collider gives the
    /// triangle nearest the point on its hull.
    int triangleIndex = -1;
    /// Mesh colliders: weights of the triangle's three corners at the point (sum 1).
    glm::vec3 barycentric{0.0f};
    /// Mesh colliders with uvs: the texture coordinate at the point; else (0, 0).
    glm::vec2 textureCoord{0.0f};
};

/// A mesh a collider takes from elsewhere (the render layer's meshes), read during the call.
struct SourceMesh {
    std::shared_ptr<const void> owner;  ///< what holds the data: a new owner is a new mesh
    std::uint64_t revision = 0;         ///< moves on with every change of the data
    std::span<const glm::vec3> vertices;
    std::span<const std::uint32_t> indices;  ///< three per triangle
    std::span<const glm::vec2> uvs;          ///< one per vertex, or none
};

class Physics final : public RuntimeModule {
  public:
    /// The mesh of an object (local space), or nothing when it has none. Asked before every
    /// step for each mesh collider without a mesh of its own: a new owner or revision rebuilds
    /// the collider's shape.
    using MeshSource = std::function<std::optional<SourceMesh>(const GameObject& object)>;

    Physics();
    /// Leaves the components registered with it empty-handed. Destroy it after the runtime it
    /// was added to, or remove it from that runtime first.
    ~Physics() override;
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    /// The nearest enabled, non-trigger collider along the ray within maxDistance metres.
    /// Static and kinematic shapes are where the last step (or syncTransforms) put them; one
    /// enabled since the world was last used enters it now, where its transform is. A ray that
    /// is not finite hits nothing (with an error line).
    std::optional<RaycastHit> raycast(
        const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity()) const;
    /// Every such collider along the ray, nearest first, once each.
    std::vector<RaycastHit> raycastAll(
        const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity()) const;

    /// Metres per second squared; (0, -9.81, 0) by default. A non-finite one is refused.
    glm::vec3 gravity() const;
    void setGravity(const glm::vec3& gravity);
    /// Moves static colliders, triggers and kinematic bodies to their transforms now and picks
    /// up changed settings, as happens before every step. For ray casts right after moves.
    void syncTransforms();
    /// Where mesh colliders without a mesh of their own get one (the render layer's meshes).
    void setMeshSource(MeshSource source);

    /// Enabled colliders and bodies in the world (for tools and tests).
    std::size_t colliderCount() const;
    std::size_t bodyCount() const;

    /// Phase 3: sync, step the world by `dt` seconds, write dynamic bodies back, then deliver
    /// trigger exits, enters and stays for the step.
    void fixedStep(float dt) override;
    void objectDestroyed(GameObject& object) override;

  private:
    friend class Collider;
    friend class Rigidbody;
    friend class WheelCollider;
    struct Impl;

    // Called by the components while they are registered.
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    void rebuildCollider(Collider& collider);
    Rigidbody* bodyOf(const Collider& collider) const;
    void addBody(Rigidbody& body);
    void removeBody(Rigidbody& body);
    void applyBodySettings(Rigidbody& body);
    glm::vec3 bodyVelocity(const Rigidbody& body, bool angular) const;
    void setBodyVelocity(Rigidbody& body, const glm::vec3& velocity, bool angular);
    void addBodyForce(Rigidbody& body, const glm::vec3& force, ForceMode mode, bool torque);
    bool bodySleeping(const Rigidbody& body) const;
    void wakeBody(Rigidbody& body);
    void addWheel(WheelCollider& wheel);
    void removeWheel(WheelCollider& wheel);
    bool wheelPose(const WheelCollider& wheel, glm::vec3& position, glm::quat& rotation) const;
    bool wheelGrounded(const WheelCollider& wheel) const;
    float wheelRpm(const WheelCollider& wheel) const;

    std::unique_ptr<Impl> impl_;
};

/// Registers Collider, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider, Rigidbody
/// and WheelCollider with their fields.
void registerPhysics(TypeRegistry& types);

}  // namespace eng
