/*
 * Builds objects of four basic shapes from meshes and a material cached per runtime in an
 * extension. createPrimitive makes the object, attaches what primitiveMesh and defaultMaterial
 * return, and then adds a collider chosen by shape. Those two fill their cache entry on the first
 * request and return the same pointer afterwards. The dimensions in build and the ones given to
 * the colliders are separate constants and must change together, or objects would collide at a
 * different size than they are drawn.
 */
#include "engine/objects/Primitives.h"

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/Renderer.h"

namespace eng {

namespace {

/// One mesh per shape and one material, shared by every primitive of a runtime: three hundred
/// needles cost one mesh until one of them is dented.
struct PrimitiveAssets final : RuntimeExtension {
    // Indexed by the value of PrimitiveType, so a fifth shape needs a longer array as well as new
    // cases in the switches.
    std::array<std::shared_ptr<Mesh>, 4> meshes;
    std::shared_ptr<Material> material;
};

const char* nameOf(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Sphere:
            return "Sphere";
        case PrimitiveType::Cube:
            return "Cube";
        case PrimitiveType::Capsule:
            return "Capsule";
        case PrimitiveType::Cylinder:
            return "Cylinder";
    }
    return "Primitive";
}

std::shared_ptr<Mesh> build(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Sphere:
            return meshes::sphere(0.5f, 32, 16);
        case PrimitiveType::Cube:
            return meshes::box(glm::vec3(1.0f), 0.0f, 4);
        case PrimitiveType::Capsule:
            return meshes::capsule(0.5f, 2.0f, 32, 16);
        case PrimitiveType::Cylinder:
            return meshes::cylinder(0.5f, 2.0f, 0.0f, 32, 4);
    }
    return meshes::box(glm::vec3(1.0f), 0.0f, 1);
}

}  // namespace

std::shared_ptr<Mesh> primitiveMesh(const Runtime& runtime, PrimitiveType type) {
    // A reference into the extension, so the assignment below fills the cache itself; a null
    // pointer marks a mesh not built yet.
    auto& slot = runtime.extension<PrimitiveAssets>().meshes[static_cast<std::size_t>(type)];
    if (!slot) {
        slot = build(type);
        slot->name = nameOf(type);
    }
    return slot;
}

std::shared_ptr<Material> defaultMaterial(const Runtime& runtime) {
    auto& m = runtime.extension<PrimitiveAssets>().material;
    if (!m) {
        m = std::make_shared<Material>();
        m->name = "Default";
        m->setShader(ShaderHint::Plain);
    }
    return m;
}

GameObject& createPrimitive(Runtime& runtime, PrimitiveType type, Transform* parent) {
    GameObject& object = runtime.createObject(nameOf(type), parent);
    const std::shared_ptr<Mesh> mesh = primitiveMesh(runtime, type);
    object.addComponent<MeshFilter>().sharedMesh = mesh;
    object.addComponent<MeshRenderer>().setSharedMaterial(defaultMaterial(runtime));
    // Physics is a module of its own: a runtime whose registry lacks it gets no collider.
    if (!runtime.types().of<Collider>()) return object;
    switch (type) {
        case PrimitiveType::Sphere:
            object.addComponent<SphereCollider>().setRadius(0.5f);
            break;
        case PrimitiveType::Cube:
            object.addComponent<BoxCollider>().setSize(glm::vec3(1.0f));
            break;
        case PrimitiveType::Capsule: {
            auto& c = object.addComponent<CapsuleCollider>();
            c.setRadius(0.5f);
            // The whole length: 2.0 less two caps of radius 0.5 leaves a straight part of 1.0.
            c.setHeight(2.0f);
            c.setDirection(1);
            break;
        }
        case PrimitiveType::Cylinder: {
            auto& c = object.addComponent<MeshCollider>();
            // The collider gets its own copy of the geometry, so later edits to the rendered mesh
            // do not reach it. The triangles are copied into a vector because setMesh takes its
            // arguments as vectors.
            c.setMesh(mesh->vertices(), {mesh->triangles().begin(), mesh->triangles().end()},
                      mesh->uvs());
            c.setConvex(true);
            break;
        }
    }
    return object;
}

}  // namespace eng
