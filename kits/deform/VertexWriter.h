// How the deformation kit reaches a mesh: the object's own copy (so a dent reaches no other
// object sharing the asset), positions written in place with normals that keep seams closed,
// and a mesh collider held on the rest shape so rays keep hitting the slime's own shape.
//
// What a phone back end would replace: VertexWriter::write (an upload of the positions to a
// GPU buffer with normals worked out in a shader); ownMeshOf and keepColliderAtRest stay.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <span>
#include <vector>

namespace eng {
class GameObject;
class Mesh;
}  // namespace eng

namespace kits::deform {

/// The object's own copy of its mesh: its MeshFilter's, else its SkinnedMeshRenderer's (made
/// on the first call, see MeshFilter::mesh). Null, without a log line, when it has none.
std::shared_ptr<eng::Mesh> ownMeshOf(eng::GameObject& object);

/// Gives a MeshCollider of `object` that has no mesh of its own (so it would follow every
/// write to the drawn mesh, rebuilding its shape each step) a copy of the mesh as drawn now
/// (`rest` without a renderer), unless the object carries a MeshColliderRefresher, which says
/// the author wants it to follow. Called once, when a deformer takes its mesh, before a dent.
void keepColliderAtRest(eng::GameObject& object, const eng::Mesh& rest);

/// Writes deformed positions into a mesh and recomputes its normals, treating vertices that
/// share a rest position (the seam of a lathed slime, its poles, a box's edges) as one, so a
/// dent shades without cracks. Built once from the rest shape; write allocates nothing.
class VertexWriter {
  public:
    /// Builds the seam table of `rest` (one entry per vertex) and keeps the mesh's own normals of
    /// the rest shape, for writeRest. Allocates.
    void build(std::span<const glm::vec3> rest, std::span<const glm::vec3> restNormals);
    /// Vertices the table was built for.
    std::size_t size() const { return group_.size(); }
    /// Copies `positions` into the mesh and writes its normals. False (nothing written) when
    /// the mesh or `positions` no longer has the vertex count the table was built for.
    bool write(eng::Mesh& mesh, std::span<const glm::vec3> positions);

    /// Puts the rest shape back exactly: `rest` and the normals the mesh had when the table was
    /// built (a lathed mesh's own normals, which a recomputation would only approach). False
    /// as write.
    bool writeRest(eng::Mesh& mesh, std::span<const glm::vec3> rest);

  private:
    std::vector<std::uint32_t> group_;    ///< per vertex: the first vertex at its rest position
    std::vector<glm::vec3> sums_;         ///< per group leader: the face normals around it
    std::vector<glm::vec3> restNormals_;  ///< empty when the mesh had none
};

}  // namespace kits::deform
