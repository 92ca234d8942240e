/*
 * Turns renderer components into draw items and manages the private copies of meshes and materials
 * that they may own. The mutable accessors clone a shared asset on first use and put the clone in
 * the shared slot, while a weak pointer remembers which object is the clone. Bounds and draw items
 * both start from drawnMesh(), which each renderer type supplies: one reads a mesh filter, the
 * other bakes blend shapes into a cached mesh. That cache is keyed on the source mesh, its
 * revision and the weights, so an unchanged shape is baked once.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/EnabledList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/DrawList.h"

namespace eng {

namespace {

/// The object's own copy of the mesh in `slot`, made once (see MeshFilter::mesh()).
std::shared_ptr<Mesh> ownMesh(const Component& owner, std::shared_ptr<Mesh>& slot,
                              std::weak_ptr<Mesh>& own) {
    if (!slot) {
        owner.runtime().log().error(owner.type().name + " on \"" + owner.gameObject().name() +
                                    "\" has no mesh");
        return nullptr;
    }
    // The weak pointer matches only while the slot still holds the clone made here. If another
    // mesh is assigned to the slot, the comparison fails and the next call clones that one. An
    // expired pointer locks to null, which cannot equal the slot because null was ruled out above.
    if (own.lock() == slot) return slot;
    // The copy replaces the shared mesh in the slot, so this object draws (and collides with)
    // its copy while the asset and every other object keep the original.
    slot = slot->clone();
    own = slot;
    return slot;
}

}  // namespace

std::shared_ptr<Mesh> MeshFilter::mesh() {
    return ownMesh(*this, sharedMesh, own_);
}

// Enabled renderers are listed per runtime; onDisable must take out what this adds.
void Renderer::onEnable() {
    EnabledList<Renderer>::of(runtime()).add(*this);
}

void Renderer::onDisable() {
    EnabledList<Renderer>::of(runtime()).remove(*this);
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

// Only slot 0 changes, and it is created if the list is empty. The remembered clone no longer
// matches a different material, so the next material() call clones the new one.
void Renderer::setSharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty()) sharedMaterials.emplace_back();
    sharedMaterials.front() = std::move(m);
}

bool Renderer::hasOwnInstance(std::size_t i) const {
    // The null test matters: an expired instance also locks to null and would otherwise count as
    // owning an empty slot. The instance list can be shorter than the material list because it
    // grows only when a copy is made.
    if (i >= sharedMaterials.size() || i >= instances_.size() || !sharedMaterials[i]) return false;
    return instances_[i].lock() == sharedMaterials[i];
}

// The index must be within sharedMaterials, since it is used unchecked once hasOwnInstance has
// said no; both callers ensure this.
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

// Empty slots stay in the result as null, without the error material() logs, so indices match the
// slots. Two slots sharing one material end up with two separate clones.
std::vector<std::shared_ptr<Material>> Renderer::materials() {
    std::vector<std::shared_ptr<Material>> out;
    for (std::size_t i = 0; i < sharedMaterials.size(); ++i) out.push_back(ownCopy(i));
    return out;
}

Bounds Renderer::bounds() const {
    const auto mesh = drawnMesh();
    if (!mesh || mesh->vertexCount() == 0) return {transform().position(), glm::vec3(0.0f)};
    const Bounds local = mesh->bounds();
    const glm::mat4& m = transform().localToWorldMatrix();
    Bounds out{glm::vec3(m * glm::vec4(local.center, 1.0f)), glm::vec3(0.0f)};
    // The bits of i pick the sign on each axis, so i = 5 gives (+1, -1, +1). Transforming all
    // eight corners keeps the box around a rotated mesh: extents of (1, 1, 1) turned 45 degrees
    // about Y grow to about 1.41 in X and Z.
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner =
            local.center +
            local.extents * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        out.encapsulate(glm::vec3(m * glm::vec4(corner, 1.0f)));
    }
    return out;
}

void Renderer::appendDraws(DrawList& list, const glm::vec3& eye) const {
    std::shared_ptr<Mesh> mesh = drawnMesh();
    if (!mesh || mesh->triangles().empty() || mesh->vertexCount() == 0) return;
    const glm::mat4& model = transform().localToWorldMatrix();
    // Measured once to the centre of the whole mesh, so every item from this renderer carries the
    // same distance.
    const float distance =
        glm::length(glm::vec3(model * glm::vec4(mesh->bounds().center, 1.0f)) - eye);
    const int subMeshes = mesh->subMeshCount();
    const auto whole = static_cast<std::uint32_t>(mesh->triangles().size());
    for (std::size_t i = 0; i < sharedMaterials.size(); ++i) {
        const Material* m = sharedMaterials[i].get();
        if (!m) continue;
        // Materials beyond the sub-mesh count are layers over the whole mesh. With two sub-meshes
        // and three materials, slots 0 and 1 draw their own ranges and slot 2 draws all the
        // triangles again. A sub-mesh without a material is not drawn.
        const bool layer = static_cast<int>(i) >= subMeshes;
        // A faded-out layer (a glaze at alpha 0) costs nothing.
        if (layer && !(m->color().a > 0.0f)) continue;
        const SubMesh range = layer ? SubMesh{0, whole} : mesh->subMesh(static_cast<int>(i));
        if (range.indexCount == 0) continue;
        DrawItem item;
        // The renderer and material are passed as raw pointers, so the list must be used before
        // either is destroyed or the material is replaced.
        item.renderer = this;
        item.mesh = mesh;
        item.material = m;
        item.slot = static_cast<int>(i);
        item.indexStart = range.indexStart;
        item.indexCount = range.indexCount;
        item.model = model;
        item.layer = layer;
        // A layer is blended even at full alpha; other slots are decided by their material's
        // alpha.
        item.blended = layer || m->color().a < kOpaqueAlpha;
        item.distance = distance;
        (item.blended ? list.blended : list.opaque).push_back(std::move(item));
    }
}

std::shared_ptr<Mesh> MeshRenderer::drawnMesh() const {
    MeshFilter* filter = filter_.get();
    // The lookup is repeated while no filter is known, so one added later is still picked up.
    if (!filter) {
        filter = gameObject().getComponent<MeshFilter>();
        filter_ = filter;
    }
    return filter ? filter->sharedMesh : nullptr;
}

void SkinnedMeshRenderer::setBlendShapeWeight(int index, float weight) {
    const int count = sharedMesh ? sharedMesh->blendShapeCount() : 0;
    if (index < 0 || index >= count) {
        runtime().log().error("SkinnedMeshRenderer on \"" + gameObject().name() +
                              "\": no blend shape " + std::to_string(index) + " (the mesh has " +
                              std::to_string(count) + ")");
        return;
    }
    // Grows just far enough, filling with zeros: setting index 2 on an empty list leaves {0, 0,
    // weight}. Shapes past the end read as 0.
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
    // The weights end up in the positions and normals, so keeping the shapes would allow them to
    // be applied twice. The target must not be the shared mesh itself, whose shapes are still
    // needed for the bake.
    out.clearBlendShapes();
    if (!sharedMesh) {
        out.setVertices({});
        return;
    }
    out.setVertices(sharedMesh->bakeVertices(blendShapeWeights));
    out.setNormals(sharedMesh->bakeNormals(blendShapeWeights));
    out.setUvs(sharedMesh->uvs());
    out.setTriangles(sharedMesh->triangles());
    out.setSubMeshes(sharedMesh->subMeshRanges());
}

// Swapping in the clone also changes the source that drawnMesh() compares, so a bake of the old
// mesh is not reused.
std::shared_ptr<Mesh> SkinnedMeshRenderer::mesh() {
    return ownMesh(*this, sharedMesh, own_);
}

std::shared_ptr<Mesh> SkinnedMeshRenderer::drawnMesh() const {
    const std::shared_ptr<Mesh>& source = sharedMesh;
    if (!source) return nullptr;
    // Surplus weights are cut off here, so they neither force a bake nor affect the comparison
    // below.
    const std::size_t shapes =
        std::min(blendShapeWeights.size(), static_cast<std::size_t>(source->blendShapeCount()));
    const auto weights = std::span<const float>(blendShapeWeights).first(shapes);
    // With no weights, or only zeros, the source is drawn directly and no baked copy is needed.
    if (std::all_of(weights.begin(), weights.end(), [](float w) { return w == 0.0f; })) {
        return source;
    }
    const bool sameSource = baked_ && bakedFrom_.lock() == source;
    // The four-iterator comparison also checks length, so going from {0.5} to {0.5, 0} counts as a
    // change.
    if (sameSource && bakedRevision_ == source->revision() &&
        std::equal(weights.begin(), weights.end(), bakedWeights_.begin(), bakedWeights_.end())) {
        return baked_;
    }
    // A weight or the vertex data changed: write the new shape over the old one when the
    // layout is the same (no allocation), else build the copy again.
    const bool inPlace = sameSource && baked_->topologyRevision() == bakedTopology_ &&
                         source->topologyRevision() == sourceTopology_ &&
                         baked_->vertexCount() == source->vertexCount() &&
                         baked_->normals().size() == source->normals().size() &&
                         baked_->uvs().size() == source->uvs().size();
    if (inPlace) {
        source->bakeVertices(weights, baked_->editVertices());
        if (!source->normals().empty()) source->bakeNormals(weights, baked_->editNormals());
        if (!source->uvs().empty())
            std::copy(source->uvs().begin(), source->uvs().end(), baked_->editUvs().begin());
    } else {
        if (!baked_) baked_ = std::make_shared<Mesh>();
        baked_->name = source->name + " (Baked)";
        bakeMesh(*baked_);
        // Read after bakeMesh, so that changes made by the rebuild itself are included and do not
        // rule out the next in-place update.
        bakedTopology_ = baked_->topologyRevision();
        sourceTopology_ = source->topologyRevision();
    }
    bakedFrom_ = source;
    bakedRevision_ = source->revision();
    bakedWeights_.assign(weights.begin(), weights.end());
    return baked_;
}

}  // namespace eng
