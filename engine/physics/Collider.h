// Colliders: the shapes objects collide with and rays hit. A collider with no enabled Rigidbody
// on its object or an ancestor is static and follows its transform before each physics step;
// one under a Rigidbody moves with that body. A trigger collides with nothing and reports
// overlaps to the scripts of both objects instead.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Component.h"

namespace eng {

class Physics;
class Rigidbody;
class TypeRegistry;

/// World-space axis-aligned box around a collider, in metres.
struct ColliderBounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return max - min; }
};

/// What a collider's shape is built from, in the collider's local units. The world compares it
/// before each step and rebuilds on a change, so writes through reflection take effect too.
struct ShapeDesc {
    enum class Kind : unsigned char { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};  ///< box size; for a mesh collider without a mesh, its fallback box
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;               ///< capsule axis: 0 X, 1 Y, 2 Z
    bool convex = false;             ///< mesh: hull of the vertices instead of the triangles
    std::uint64_t meshRevision = 0;  ///< mesh: bumped by every setMesh that changes it
    friend bool operator==(const ShapeDesc&, const ShapeDesc&) = default;
};

class Collider : public Component {
  public:
    bool isTrigger() const { return isTrigger_; }
    /// A trigger reports overlaps instead of colliding; switching ends its current overlaps.
    void setTrigger(bool trigger);
    /// Offset of the shape in the object's local space (scaled with it).
    const glm::vec3& center() const { return center_; }
    void setCenter(const glm::vec3& center);
    /// The enabled Rigidbody this collider moves with, or null when static or not in a world.
    Rigidbody* attachedRigidbody() const;
    /// World bounds from the settings and the transform as they are now (no world needed).
    ColliderBounds bounds() const;
    /// The settings the shape is built from.
    virtual ShapeDesc shapeDesc() const = 0;

    void onEnable() override;
    void onDisable() override;

  protected:
    /// Rebuilds the shape in the world now, so ray casts in the same frame see the change.
    void shapeChanged();

  private:
    friend class Physics;
    friend void registerPhysics(TypeRegistry& types);

    bool isTrigger_ = false;
    glm::vec3 center_{0.0f};
    Physics* physics_ = nullptr;  ///< the world it is registered with, while enabled
};

class BoxCollider final : public Collider {
  public:
    /// Edge lengths in the object's local units.
    const glm::vec3& size() const { return size_; }
    void setSize(const glm::vec3& size);
    ShapeDesc shapeDesc() const override;

  private:
    friend void registerPhysics(TypeRegistry& types);
    glm::vec3 size_{1.0f};
};

class SphereCollider final : public Collider {
  public:
    /// Local units; the largest axis of the object's scale applies.
    float radius() const { return radius_; }
    void setRadius(float radius);
    ShapeDesc shapeDesc() const override;

  private:
    friend void registerPhysics(TypeRegistry& types);
    float radius_ = 0.5f;
};

class CapsuleCollider final : public Collider {
  public:
    float radius() const { return radius_; }
    void setRadius(float radius);
    /// Whole length along the axis, caps included (local units).
    float height() const { return height_; }
    void setHeight(float height);
    /// Axis of the capsule: 0 X, 1 Y, 2 Z.
    int direction() const { return direction_; }
    void setDirection(int axis);
    ShapeDesc shapeDesc() const override;

  private:
    friend void registerPhysics(TypeRegistry& types);
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

/// Triangles (or their convex hull) of a mesh. Without a mesh of its own it asks the world's
/// mesh source (see Physics::setMeshSource) before every step, so a mesh changed in play is
/// what rays hit next; failing that it is a unit box in local space.
class MeshCollider final : public Collider {
  public:
    bool convex() const { return convex_; }
    /// A convex collider is the hull of the vertices; only convex ones may be dynamic.
    void setConvex(bool convex);
    /// Local-space vertices, triangle indices (three per triangle; a triangle with an index
    /// out of range is dropped) and optional uvs (one per vertex, else none); copied. The
    /// mesh it already has changes nothing: the shape and the contacts on it stay.
    void setMesh(std::vector<glm::vec3> vertices, std::vector<unsigned> indices,
                 std::vector<glm::vec2> uvs = {});
    bool hasMesh() const { return !vertices_.empty(); }
    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<unsigned>& indices() const { return indices_; }
    const std::vector<glm::vec2>& uvs() const { return uvs_; }
    ShapeDesc shapeDesc() const override;

  private:
    friend void registerPhysics(TypeRegistry& types);
    bool convex_ = false;
    std::vector<glm::vec3> vertices_;
    std::vector<unsigned> indices_;
    std::vector<glm::vec2> uvs_;
    std::uint64_t meshRevision_ = 0;
};

}  // namespace eng
