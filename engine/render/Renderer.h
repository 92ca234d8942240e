// Renderers: what a front end draws. A renderer holds a list of shared materials; asking for
// its own material makes an instance copy once, so a colour change on one slime leaves the
// others (and the shared asset) alone.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace eng {

/// Holds the mesh a MeshRenderer draws (and a mesh collider may take).
class MeshFilter : public Component {
  public:
    std::shared_ptr<Mesh> mesh;  ///< shared; change a copy if only this object should change
};

class Renderer : public Component {
  public:
    /// The materials drawn, one per sub-mesh; may hold this renderer's own instances.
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

    /// World-space bounds of what is drawn (the mesh bounds through the transform); empty
    /// bounds at the object's position when there is no mesh.
    Bounds bounds() const;
    /// The mesh drawn: the MeshFilter's, or the skinned renderer's own.
    virtual std::shared_ptr<Mesh> drawnMesh() const = 0;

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

    std::shared_ptr<Mesh> drawnMesh() const override { return sharedMesh; }
};

}  // namespace eng
