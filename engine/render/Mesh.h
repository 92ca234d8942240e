// Mesh: the geometry renderers draw and colliders may take, with named blend shapes stored as
// per-vertex deltas. Triangles wind clockwise seen from the front (left-handed, +Z forward).
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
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

class Mesh : public Asset {
  public:
    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<glm::vec3>& normals() const { return normals_; }
    const std::vector<glm::vec2>& uvs() const { return uvs_; }
    /// Three indices per triangle into vertices().
    const std::vector<std::uint32_t>& triangles() const { return triangles_; }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }

    /// Replaces the positions and recomputes the bounds. A new vertex count drops normals,
    /// uvs, triangles and blend shapes that no longer fit (they index the old vertices).
    void setVertices(std::vector<glm::vec3> vertices);
    /// Ignored unless there is one normal per vertex.
    void setNormals(std::vector<glm::vec3> normals);
    /// Ignored unless there is one uv per vertex.
    void setUvs(std::vector<glm::vec2> uvs);
    /// Returns false (and keeps the old list) when the count is not a multiple of three or an
    /// index is out of range.
    bool setTriangles(std::vector<std::uint32_t> triangles);
    /// Smooth normals: each vertex gets the area-weighted mean of its triangles' normals.
    void recalculateNormals();
    void recalculateBounds();
    /// Local-space bounds of the vertices (without blend shapes).
    const Bounds& bounds() const { return bounds_; }

    // ---- blend shapes ----
    int blendShapeCount() const { return static_cast<int>(blendShapes_.size()); }
    /// Index of the shape called `name`, or -1.
    int blendShapeIndex(std::string_view name) const;
    /// Shape i; i must be in range.
    const BlendShape& blendShape(int i) const { return blendShapes_[static_cast<std::size_t>(i)]; }
    /// Adds a shape; false when the delta count does not match the vertex count.
    bool addBlendShape(BlendShape shape);
    void clearBlendShapes() { blendShapes_.clear(); }

    /// Positions with `weights` applied (weight 100 = the full delta; not clamped, so 120
    /// moves 1.2 times as far). Missing weights count as 0.
    std::vector<glm::vec3> bakeVertices(std::span<const float> weights) const;
    /// Normals with the weights applied, renormalised.
    std::vector<glm::vec3> bakeNormals(std::span<const float> weights) const;

  private:
    std::vector<glm::vec3> vertices_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec2> uvs_;
    std::vector<std::uint32_t> triangles_;
    std::vector<BlendShape> blendShapes_;
    Bounds bounds_;
};

/// Smooth per-vertex normals of a triangle list (clockwise front faces).
std::vector<glm::vec3> computeNormals(std::span<const glm::vec3> vertices,
                                      std::span<const std::uint32_t> triangles);

}  // namespace eng
