// The surface a paintable draws, as painters ask about it: the point nearest a place, the first
// crossing of a segment, and what a triangle's texture mapping does to distances. Works on the
// mesh as drawn now (dents and blend weights included) through the object's world matrix; no
// allocation. A phone back end keeps these as they are: they decide where paint lands.
#pragma once

#include <cstdint>
#include <glm/mat2x2.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>

namespace eng {
class Mesh;
}

namespace kits::paint::detail {

/// A point on the surface.
struct SurfacePoint {
    int triangle = -1;           ///< index of the triangle (three indices each)
    glm::vec3 weights{1, 0, 0};  ///< of the triangle's corners at the point (sum 1)
    glm::vec3 point{0.0f};       ///< world
    glm::vec3 normal{0, 1, 0};   ///< world, unit, the side the mesh's front faces look to
    glm::vec2 uv{0.0f};
    float distance = 0.0f;  ///< from the query's origin, metres
};

class Surface {
  public:
    /// `mesh` must outlive the surface; `model` is the drawing object's world matrix.
    Surface(const eng::Mesh& mesh, const glm::mat4& model, const glm::mat4& inverseModel);

    /// Triangles and one uv per vertex: something paint can land on.
    bool paintable() const { return paintable_; }
    /// The nearest surface point within `maxDistance` metres of `point` (world), if any.
    std::optional<SurfacePoint> nearest(const glm::vec3& point, float maxDistance) const;
    /// The first crossing of the segment from `from` to `to` (world), from either side.
    std::optional<SurfacePoint> firstCrossing(const glm::vec3& from, const glm::vec3& to) const;
    /// The point at `weights` of `triangle` (an index in range).
    SurfacePoint at(int triangle, const glm::vec3& weights) const;
    /// Squared metres per squared uv offset on `triangle` (JᵀJ of its uv-to-world map);
    /// nothing when its uvs or its corners have no area.
    std::optional<glm::mat2> metric(int triangle) const;
    int triangleCount() const { return triangleCount_; }

  private:
    glm::vec3 world(std::uint32_t vertex) const;

    const eng::Mesh& mesh_;
    glm::mat4 model_, inverse_;
    glm::mat3 normalMatrix_;
    float minScale_ = 1.0f;  ///< of the model's axes: local distance ≥ world distance / this
    int triangleCount_ = 0;
    bool paintable_ = false;
    bool hasNormals_ = false;
};

}  // namespace kits::paint::detail
