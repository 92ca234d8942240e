// Mesh: the geometry renderers draw and colliders may take, with named blend shapes stored as
// per-vertex deltas and sub-mesh ranges for several materials. Triangles wind clockwise seen
// from the front (left-handed, +Z forward). Every change bumps revision(), which is what GPU
// buffers and mesh colliders compare to know they are out of date.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"

namespace eng {

/// An axis-aligned box by centre and half size.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};  ///< half the size on each axis
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }
    bool contains(const glm::vec3& p, float slack = 1e-5f) const;
    /// Grows to hold `p`.
    void encapsulate(const glm::vec3& p);
};

/// One blend shape: what each vertex (and its normal) moves by at weight 100.
struct BlendShape {
    std::string name;
    std::vector<glm::vec3> deltaVertices;
    std::vector<glm::vec3> deltaNormals;  ///< empty: normals unchanged
};

/// A range of a mesh's triangle list drawn with one material slot.
struct SubMesh {
    std::uint32_t indexStart = 0;  ///< first index into Mesh::triangles(), a multiple of 3
    std::uint32_t indexCount = 0;  ///< indices in the range, a multiple of 3
    friend bool operator==(const SubMesh&, const SubMesh&) = default;
};

class Mesh : public Asset {
  public:
    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<glm::vec3>& normals() const { return normals_; }
    const std::vector<glm::vec2>& uvs() const { return uvs_; }
    /// Three indices per triangle into vertices().
    const std::vector<std::uint32_t>& triangles() const { return triangles_; }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }

    /// Replaces the positions. A new vertex count drops normals, uvs, triangles, sub-meshes
    /// and blend shapes that no longer fit (they index the old vertices).
    void setVertices(std::vector<glm::vec3> vertices);
    /// Ignored unless there is one normal per vertex.
    void setNormals(std::vector<glm::vec3> normals);
    /// Ignored unless there is one uv per vertex.
    void setUvs(std::vector<glm::vec2> uvs);
    /// Returns false (and keeps the old list) when the count is not a multiple of three or an
    /// index is out of range. The whole list becomes one sub-mesh again.
    bool setTriangles(std::vector<std::uint32_t> triangles);
    /// Smooth normals: each vertex gets the area-weighted mean of its triangles' normals.
    void recalculateNormals();
    void recalculateBounds();
    /// Local-space bounds of the vertices (without blend shapes), remade after any change.
    const Bounds& bounds() const;

    // ---- writing in place (dents, brushes): no allocation, the revision bumps at the call ----
    /// The positions to write into; write before the frame draws. Bounds follow on next read.
    std::span<glm::vec3> editVertices();
    /// The normals to write into; empty when the mesh has none (see recalculateNormals).
    std::span<glm::vec3> editNormals();
    /// The uvs to write into; empty when the mesh has none.
    std::span<glm::vec2> editUvs();

    // ---- sub-meshes: material slot i of a renderer draws range i ----
    /// At least 1: without ranges of its own the whole triangle list is one sub-mesh.
    int subMeshCount() const;
    /// Range i (the whole list for 0 when none were set); an index out of range is empty.
    SubMesh subMesh(int i) const;
    /// Ranges of whole triangles inside triangles() (they may overlap or leave gaps). Returns
    /// false and keeps the old ones otherwise; an empty list makes the whole list one again.
    bool setSubMeshes(std::vector<SubMesh> ranges);
    /// The ranges as set (empty: the whole list is the one sub-mesh).
    const std::vector<SubMesh>& subMeshRanges() const { return subMeshes_; }

    /// Bumped by every change to any data of the mesh (from 1; 0 never names a state).
    std::uint64_t revision() const { return revision_; }
    /// Bumped when the triangle list or the sub-mesh ranges change (index buffers).
    std::uint64_t topologyRevision() const { return topologyRevision_; }
    /// A copy to change alone, named "NAME (Instance)".
    std::shared_ptr<Mesh> clone() const;

    // ---- blend shapes ----
    int blendShapeCount() const { return static_cast<int>(blendShapes_.size()); }
    /// Index of the shape called `name`, or -1.
    int blendShapeIndex(std::string_view name) const;
    /// Shape i; i must be in range.
    const BlendShape& blendShape(int i) const { return blendShapes_[static_cast<std::size_t>(i)]; }
    /// Adds a shape; false when the delta count does not match the vertex count.
    bool addBlendShape(BlendShape shape);
    void clearBlendShapes();

    /// Positions with `weights` applied (weight 100 = the full delta; not clamped, so 120
    /// moves 1.2 times as far). Missing weights count as 0.
    std::vector<glm::vec3> bakeVertices(std::span<const float> weights) const;
    /// The same into `out` (one per vertex), without allocating.
    void bakeVertices(std::span<const float> weights, std::span<glm::vec3> out) const;
    /// Normals with the weights applied, renormalised.
    std::vector<glm::vec3> bakeNormals(std::span<const float> weights) const;
    /// The same into `out` (one per normal), without allocating.
    void bakeNormals(std::span<const float> weights, std::span<glm::vec3> out) const;

  private:
    void measureBounds() const;
    void changed() { ++revision_; }
    void topologyChanged() {
        ++revision_;
        ++topologyRevision_;
    }

    std::vector<glm::vec3> vertices_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec2> uvs_;
    std::vector<std::uint32_t> triangles_;
    std::vector<SubMesh> subMeshes_;  ///< empty: the whole list is one
    std::vector<BlendShape> blendShapes_;
    std::uint64_t revision_ = 1;
    std::uint64_t topologyRevision_ = 1;
    mutable Bounds bounds_;
    mutable std::uint64_t boundsRevision_ = 0;  ///< the revision bounds_ was measured at
};

/// Smooth per-vertex normals of a triangle list (clockwise front faces).
std::vector<glm::vec3> computeNormals(std::span<const glm::vec3> vertices,
                                      std::span<const std::uint32_t> triangles);

}  // namespace eng
