// Renderers: what a front end draws. A renderer holds a list of shared materials; asking for
// its own material makes an instance copy once, so a colour change on one slime leaves the
// others (and the shared asset) alone. Meshes work the same way: a MeshFilter or a skinned
// renderer hands out its own copy of a shared mesh on the first ask, for writes in place.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace eng {

struct DrawList;

/// Holds the mesh a MeshRenderer draws (and a mesh collider may take).
class MeshFilter : public Component {
  public:
    /// The mesh drawn; may be shared with other objects, or this filter's own copy.
    std::shared_ptr<Mesh> sharedMesh;

    /// This object's own copy of the mesh, made on the first call and put in sharedMesh, so
    /// writes to it reach no other object; later calls return the same copy. Null (with an
    /// error line) when there is no mesh.
    std::shared_ptr<Mesh> mesh();
    /// True once sharedMesh holds a copy made by this filter.
    bool hasOwnMesh() const { return sharedMesh && own_.lock() == sharedMesh; }

  private:
    std::weak_ptr<Mesh> own_;
};

class Renderer : public Component {
  public:
    /// Slot i draws sub-mesh i of the mesh; slots beyond the sub-meshes draw the whole mesh
    /// again as blended layers over it (paint, a glaze that fades with its alpha). May hold
    /// this renderer's own instances.
    std::vector<std::shared_ptr<Material>> sharedMaterials;

    /// The first material, or null.
    std::shared_ptr<Material> sharedMaterial() const;
    /// Puts `m` in slot 0 (the list grows to one entry when empty).
    void setSharedMaterial(std::shared_ptr<Material> m);
    /// This renderer's own copy of slot 0, made on the first call and kept in the slot; later
    /// calls return the same copy. Null (with an error line) when there is no material.
    std::shared_ptr<Material> material();
    /// Own copies of every slot, made once each, like material().
    std::vector<std::shared_ptr<Material>> materials();
    /// True once slot `i` holds a copy made by this renderer.
    bool hasOwnInstance(std::size_t i) const;

    /// World-space bounds of what is drawn (the drawn mesh's bounds through the transform);
    /// empty bounds at the object's position when there is no mesh.
    Bounds bounds() const;
    /// The mesh drawn now: the MeshFilter's, or the skinned renderer's with its weights baked.
    virtual std::shared_ptr<Mesh> drawnMesh() const = 0;
    /// Adds this renderer's draws, seen from `eye` (world), to `list`: one per sub-mesh that
    /// has a material, then one per layer slot over the whole mesh. Nothing without a mesh.
    void appendDraws(DrawList& list, const glm::vec3& eye) const;

    void onEnable() override;
    void onDisable() override;

  protected:
    Renderer() = default;

  private:
    std::shared_ptr<Material> ownCopy(std::size_t i);
    std::vector<std::weak_ptr<Material>> instances_;  ///< per slot: the copy made here
};

/// Draws the MeshFilter's mesh on the same object.
class MeshRenderer : public Renderer {
  public:
    std::shared_ptr<Mesh> drawnMesh() const override;

  private:
    mutable Ref<MeshFilter> filter_;  ///< found once: the draw list asks every frame
};

/// Draws its own mesh with blend-shape weights applied.
class SkinnedMeshRenderer : public Renderer {
  public:
    std::shared_ptr<Mesh> sharedMesh;
    /// Weight per blend shape of the mesh, by index; 100 = the full shape; not clamped.
    std::vector<float> blendShapeWeights;

    /// Sets the weight of shape `index` (120 stays 120). An index outside the mesh's shapes
    /// logs an error and changes nothing.
    void setBlendShapeWeight(int index, float weight);
    /// 0 for an index with no weight set.
    float getBlendShapeWeight(int index) const;
    /// The mesh as drawn now: vertices and normals with the weights applied, same triangles.
    void bakeMesh(Mesh& out) const;
    /// Just the deformed positions (local space).
    std::vector<glm::vec3> bakedVertices() const;
    /// This object's own copy of sharedMesh, as MeshFilter::mesh() makes it.
    std::shared_ptr<Mesh> mesh();
    bool hasOwnMesh() const { return sharedMesh && own_.lock() == sharedMesh; }

    /// The shared mesh while every weight is 0; otherwise a baked copy, baked again only when
    /// a weight or the mesh (its revision) changed since, in place when the shape allows.
    std::shared_ptr<Mesh> drawnMesh() const override;

  private:
    std::weak_ptr<Mesh> own_;
    // The bake cache: what the baked copy was made from.
    mutable std::shared_ptr<Mesh> baked_;
    mutable std::weak_ptr<const Mesh> bakedFrom_;
    mutable std::uint64_t bakedRevision_ = 0;   ///< the source's revision
    mutable std::uint64_t sourceTopology_ = 0;  ///< the source's triangles at the last full bake
    mutable std::uint64_t bakedTopology_ = 0;   ///< the copy's, so a write to it is noticed
    mutable std::vector<float> bakedWeights_;
};

}  // namespace eng
