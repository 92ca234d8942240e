// The mesh-collider refresher: keeps its object's MeshCollider on the mesh as drawn (a dented
// slime, a damaged or repaired body, a skinned mesh with its blend weights baked), re-read
// when asked, and on its own whenever the drawn mesh changes.
//
// What a phone back end would replace: nothing of the rule; the copy into the collider (the
// engine's physics shape rebuild) is the back end's own.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"

namespace eng {
class Mesh;
class MeshCollider;
template <class T>
class Reflect;
}  // namespace eng

namespace kits::deform {

/// Gives the object's MeshCollider a copy of the drawn mesh (the renderer's, with blend
/// weights baked, else the MeshFilter's): at start, on refresh(), and, while followRevisions
/// is set, in late update whenever the drawn mesh or its revision changed (so rays cast in the
/// next frame hit the mesh as it was drawn). Each refresh rebuilds the physics shape, which
/// is not free: switch followRevisions off for a mesh that changes every frame and refresh
/// when it matters.
class MeshColliderRefresher final : public eng::Component {
  public:
    static void reflect(eng::Reflect<MeshColliderRefresher>& r);

    bool followRevisions = true;  ///< refresh by itself when the drawn mesh changes

    /// Re-reads the drawn mesh into the MeshCollider now (also while switched off).
    void refresh();
    /// Refreshes done so far.
    int refreshes() const { return refreshes_; }

    void start() override;
    void lateUpdate() override;

  private:
    std::shared_ptr<eng::Mesh> drawnMesh() const;

    std::weak_ptr<const eng::Mesh> seen_;  ///< the mesh last copied
    std::uint64_t seenRevision_ = 0;       ///< and its revision then
    int refreshes_ = 0;
    bool saidNoCollider_ = false;
    bool saidNoMesh_ = false;
};

}  // namespace kits::deform
