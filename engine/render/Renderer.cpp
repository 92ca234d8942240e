#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace eng {

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void Renderer::setSharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty()) sharedMaterials.emplace_back();
    sharedMaterials.front() = std::move(m);
}

bool Renderer::hasOwnInstance(std::size_t i) const {
    if (i >= sharedMaterials.size() || i >= instances_.size() || !sharedMaterials[i]) return false;
    return instances_[i].lock() == sharedMaterials[i];
}

std::shared_ptr<Material> Renderer::ownCopy(std::size_t i) {
    if (hasOwnInstance(i)) return sharedMaterials[i];
    if (!sharedMaterials[i]) return nullptr;
    // The copy replaces the shared one in the slot: the renderer then draws its own copy,
    // while the asset and every other renderer keep the original.
    auto copy = sharedMaterials[i]->clone();
    sharedMaterials[i] = copy;
    if (instances_.size() < sharedMaterials.size()) instances_.resize(sharedMaterials.size());
    instances_[i] = copy;
    return copy;
}

std::shared_ptr<Material> Renderer::material() {
    if (sharedMaterials.empty() || !sharedMaterials.front()) {
        runtime().log().error(type().name + " on \"" + gameObject().name() + "\" has no material");
        return nullptr;
    }
    return ownCopy(0);
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    std::vector<std::shared_ptr<Material>> out;
    for (std::size_t i = 0; i < sharedMaterials.size(); ++i) out.push_back(ownCopy(i));
    return out;
}

Bounds Renderer::bounds() const {
    const auto mesh = drawnMesh();
    if (!mesh || mesh->vertexCount() == 0) return {transform().position(), glm::vec3(0.0f)};
    const Bounds local = mesh->bounds();
    const glm::mat4 m = transform().localToWorldMatrix();
    Bounds out{glm::vec3(m * glm::vec4(local.center, 1.0f)), glm::vec3(0.0f)};
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner =
            local.center +
            local.extents * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        out.encapsulate(glm::vec3(m * glm::vec4(corner, 1.0f)));
    }
    return out;
}

std::shared_ptr<Mesh> MeshRenderer::drawnMesh() const {
    const auto* filter = gameObject().getComponent<MeshFilter>();
    return filter ? filter->mesh : nullptr;
}

void SkinnedMeshRenderer::setBlendShapeWeight(int index, float weight) {
    const int count = sharedMesh ? sharedMesh->blendShapeCount() : 0;
    if (index < 0 || index >= count) {
        runtime().log().error("SkinnedMeshRenderer on \"" + gameObject().name() +
                              "\": no blend shape " + std::to_string(index) + " (the mesh has " +
                              std::to_string(count) + ")");
        return;
    }
    if (blendShapeWeights.size() <= static_cast<std::size_t>(index)) {
        blendShapeWeights.resize(static_cast<std::size_t>(index) + 1, 0.0f);
    }
    blendShapeWeights[static_cast<std::size_t>(index)] = weight;
}

float SkinnedMeshRenderer::getBlendShapeWeight(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= blendShapeWeights.size()) return 0.0f;
    return blendShapeWeights[static_cast<std::size_t>(index)];
}

std::vector<glm::vec3> SkinnedMeshRenderer::bakedVertices() const {
    return sharedMesh ? sharedMesh->bakeVertices(blendShapeWeights) : std::vector<glm::vec3>{};
}

void SkinnedMeshRenderer::bakeMesh(Mesh& out) const {
    out.clearBlendShapes();
    if (!sharedMesh) {
        out.setVertices({});
        return;
    }
    out.setVertices(sharedMesh->bakeVertices(blendShapeWeights));
    out.setNormals(sharedMesh->bakeNormals(blendShapeWeights));
    out.setUvs(sharedMesh->uvs());
    out.setTriangles(sharedMesh->triangles());
}

}  // namespace eng
