// Closest-point queries on triangles, shared by ray hits on meshes and by painting.
#pragma once

#include <glm/vec3.hpp>

namespace eng {

/// The point of triangle abc nearest p, as weights of its corners (barycentric, summing to 1),
/// by which region of the triangle's plane p projects into: a corner, an edge or the inside.
/// A triangle with no area gives its first corner.
glm::vec3 nearestWeights(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b,
                         const glm::vec3& c);

}  // namespace eng
