// The slime deformer: while the finger is held on the object, the vertices around the touched
// point are pushed in; every vertex is tied to its rest position by a damped spring, so the
// slime wobbles back once the finger lifts. Activities switch squishing on and off with the
// component's enabled flag.
//
// What a phone back end would replace:
// - the finger (FingerProbe: the platform's touch stream and its UI test);
// - the spring loop over the vertices (SlimeSprings: a job or a compute pass);
// - the vertex upload (VertexWriter: a GPU buffer written in place).
// The settings, the arithmetic and the rules below stay.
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

/// Dents its object's own copy of its mesh under the held finger. The arrays are made once, at
/// start; a frame allocates nothing. A settled slime sleeps (no work, no mesh write) until the
/// next push. Switched off, the mesh goes back to its rest shape at once.
class SlimeDeformer final : public eng::Component {
  public:
    static void reflect(eng::Reflect<SlimeDeformer>& r);

    float springForce = 20.0f;       ///< stiffness pulling a vertex home, per second (0..)
    float damping = 5.0f;            ///< subtracted × dt from velocityModified, per second (0..)
    float velocityModified = 1.0f;   ///< share of velocity kept before damping (kept in 0..1)
    float attenuatedReducer = 0.2f;  ///< scales every push (0 switches pushing off)
    float force = 10.0f;             ///< push strength each frame the finger is held on it
    float forceOffset = 0.1f;        ///< world units off the surface, along the hit normal
    float maxDistance = 100.0f;      ///< world units: farther hits do not squish

    /// Pushes every vertex away from a world point (a tool pressing the slime); ignored while
    /// switched off, before start and while the object is flat (x scale near 0).
    void addDeformingForce(const glm::vec3& worldPoint, float strength);
    /// The finger was on this slime in the last update.
    bool squishing() const { return squishing_; }
    /// Settled at rest: no work until the next push.
    bool sleeping() const { return sleeping_; }
    /// The mesh being dented (null before start or without one).
    const std::shared_ptr<eng::Mesh>& mesh() const { return mesh_; }
    /// Current, rest and velocity per vertex (empty before start).
    const std::vector<glm::vec3>& displacedVertices() const { return displaced_; }
    const std::vector<glm::vec3>& originalVertices() const { return rest_; }
    const std::vector<glm::vec3>& vertexVelocities() const { return velocities_; }

    void start() override;
    void update() override;
    void onDisable() override;

  private:
    bool ready();
    void settle();

    std::shared_ptr<eng::Mesh> mesh_;
    std::vector<glm::vec3> rest_, displaced_, velocities_;
    VertexWriter writer_;
    bool squishing_ = false;
    bool sleeping_ = true;
    bool saidBroken_ = false;  ///< the mesh changed under the deformer, said once
};

}  // namespace kits::deform
