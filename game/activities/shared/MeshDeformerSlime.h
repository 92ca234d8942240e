// MeshDeformerSlime: the squish deformer of a slime. It keeps its object's own copy of the mesh
// with every vertex tied to its rest position by a damped spring; MeshDeformerInputSlime pushes
// it where the finger holds, and each frame the springs carry the vertices back.
#pragma once

#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/core/Script.h"
#include "engine/render/Mesh.h"
#include "kits/deform/VertexWriter.h"

namespace game {

class MeshDeformerSlime : public eng::Script {
  public:
    static void reflect(eng::Reflect<MeshDeformerSlime>& r);

    /// How strongly a displaced vertex is pulled back, per second.
    float springForce = 20.0f;
    /// Per second; damping × dt is taken from velocityModified to give the share kept.
    float damping = 5.0f;
    /// The object's own copy of its mesh, taken at start.
    std::shared_ptr<eng::Mesh> deformingMesh;
    /// Rest positions (mesh local space), read from the mesh at start.
    std::vector<glm::vec3> originalVertices;
    /// Current positions, one per vertex.
    std::vector<glm::vec3> displacedVertices;
    /// Velocity of each vertex, world units per second.
    std::vector<glm::vec3> vertexVelocities;
    /// The size of the object's local x scale, re-read every frame.
    float uniformScale = 1.0f;
    /// Share of velocity kept before damping; the scene gives it (0 holds every vertex still).
    float velocityModified = 0.0f;
    /// Scales every push; the scene gives it (0: pushes do nothing).
    float attenutedReducer = 0.0f;

    /// Pushes every vertex away from a world point, less with distance. Ignored before start,
    /// while switched off (its springs would not run, and the push would land later as a jolt)
    /// and while the object is flat along x.
    void AddDeformingForce(glm::vec3 point, float force);

    void start() override;
    void update() override;

  private:
    bool ready();
    void setArray(std::vector<glm::vec3>& array, std::vector<glm::vec3> value, const char* name);

    kits::deform::VertexWriter writer_;
    const eng::Mesh* writtenTo_ = nullptr;  ///< the mesh that holds displacedVertices as they are
    bool saidBroken_ = false;               ///< the arrays stopped fitting the mesh, said once
};

}  // namespace game
