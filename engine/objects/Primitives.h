// Ready-made objects for code: a sphere, cube, capsule or cylinder with its mesh, a renderer and
// the matching collider, the way a scene of a hundred pieces is built by a script. This folder
// sits above render and physics (which do not include each other) to join the two.
#pragma once

#include <memory>

namespace eng {

class GameObject;
class Material;
class Mesh;
class Runtime;
class Transform;

/// The shapes createPrimitive makes; all centred on the origin, Y up.
enum class PrimitiveType {
    Sphere,    ///< radius 0.5; SphereCollider
    Cube,      ///< 1 x 1 x 1, sharp edges; BoxCollider
    Capsule,   ///< radius 0.5, 2 tall caps included; CapsuleCollider along Y
    Cylinder,  ///< radius 0.5, 2 tall; convex MeshCollider holding a copy of the mesh
};

/// The runtime's shared mesh of a primitive, built on first use (procedural, with uvs and
/// smooth normals). Change an object's own copy (MeshFilter::mesh()), never this one.
std::shared_ptr<Mesh> primitiveMesh(const Runtime& runtime, PrimitiveType type);

/// The runtime's shared plain white material that primitives start with.
std::shared_ptr<Material> defaultMaterial(const Runtime& runtime);

/// A new active object named after the shape ("Sphere", "Cube", ...), in the active scene or
/// under `parent`, with a MeshFilter of the shared mesh, a MeshRenderer of the default material
/// and, when the physics types are registered, the matching collider. Its hooks have run.
GameObject& createPrimitive(Runtime& runtime, PrimitiveType type, Transform* parent = nullptr);

}  // namespace eng
