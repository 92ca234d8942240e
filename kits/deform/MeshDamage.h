// Mesh damage and its repair: a component that dents its object's own copy of its mesh where
// it is hit, records how damaged it is, and brings the rest shape back on request, gradually
// (a repair zone calls repair every physics step) or at once.
//
// What a phone back end would replace: the vertex upload (VertexWriter); a package that takes
// its hits from collision callbacks would call addDamage from them. The falloff, the cap and
// the repair rate stay.
#pragma once

#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "kits/deform/VertexWriter.h"

namespace eng {
class Mesh;
template <class T>
class Reflect;
}  // namespace eng

namespace kits::deform {

/// Records damage to its object's mesh and restores the rest shape on request. The mesh is
/// taken (and its rest shape recorded) on the first damage or at start, whichever is first.
/// Lengths are in the mesh's own (local) units.
class MeshDamage final : public eng::Component {
  public:
    static void reflect(eng::Reflect<MeshDamage>& r);

    float radius = 0.5f;          ///< how far from the hit point a dent reaches (above 0)
    float maxDeformation = 0.3f;  ///< the farthest a vertex may be pushed from rest (0..)
    float dentDepth = 0.1f;       ///< how deep damageAt dents, toward the object's origin

    /// Dents the mesh at a world point by a world displacement (direction and depth of the
    /// hit): vertices within `radius` move by it, fully at the point and smoothly less out to
    /// the edge, none further than maxDeformation from rest. Ignored while switched off.
    void addDamage(const glm::vec3& worldPoint, const glm::vec3& worldDisplacement);
    /// A dent of dentDepth at a world point, toward the object's origin (for scripts and
    /// calls by name).
    void damageAt(glm::vec3 worldPoint);
    /// Moves every vertex toward its rest position by at most `speed` mesh units per second
    /// over one fixed step (Time::fixedDeltaTime): a repair zone calls it every physics step
    /// while the object stays in it. A speed of 0 or less does nothing.
    void repair(float speed);
    /// Back to the rest shape at once.
    void restore();

    /// The largest distance of a vertex from its rest position, mesh units.
    float damage() const { return damage_; }
    /// Damaged: some vertex is off its rest position.
    bool damaged() const { return damage_ > 0.0f; }
    /// Hits taken so far (addDamage calls that moved the mesh).
    int hits() const { return hits_; }
    /// The rest positions (empty until the mesh is taken).
    const std::vector<glm::vec3>& restVertices() const { return rest_; }

    void start() override;

  private:
    bool ready();
    void damageLocal(const glm::vec3& point, const glm::vec3& displacement);
    void write();

    std::shared_ptr<eng::Mesh> mesh_;
    std::vector<glm::vec3> rest_, current_;
    VertexWriter writer_;
    float damage_ = 0.0f;
    int hits_ = 0;
    bool tried_ = false;       ///< the mesh was looked for (said once when missing)
    bool saidBroken_ = false;  ///< the mesh changed vertex count under it, said once
};

}  // namespace kits::deform
