#include "game/activities/shared/MeshDeformerSlime.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Transform.h"
#include "kits/deform/SlimeSprings.h"

namespace game {

namespace {
using Vertices = std::vector<glm::vec3>;

bool finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

void MeshDeformerSlime::reflect(eng::Reflect<MeshDeformerSlime>& r) {
    // The arrays are made once, at start, and never resized: a write of another length is
    // refused (with an error line) rather than leaving the three out of step with the mesh.
    r.field("springForce", &MeshDeformerSlime::springForce)
        .field("damping", &MeshDeformerSlime::damping)
        .field("deformingMesh", &MeshDeformerSlime::deformingMesh)
        .property(
            "originalVertices", [](const MeshDeformerSlime& d) { return d.originalVertices; },
            [](MeshDeformerSlime& d, Vertices v) {
                d.setArray(d.originalVertices, std::move(v), "originalVertices");
                // Seams are found from the rest shape.
                if (d.writer_.size() == d.originalVertices.size() && d.writer_.size() > 0) {
                    d.writer_.build(d.originalVertices, {});
                }
            })
        .property(
            "displacedVertices", [](const MeshDeformerSlime& d) { return d.displacedVertices; },
            [](MeshDeformerSlime& d, Vertices v) {
                d.setArray(d.displacedVertices, std::move(v), "displacedVertices");
                d.writtenTo_ = nullptr;  // the mesh must take the new positions
            })
        .property(
            "vertexVelocities", [](const MeshDeformerSlime& d) { return d.vertexVelocities; },
            [](MeshDeformerSlime& d, Vertices v) {
                d.setArray(d.vertexVelocities, std::move(v), "vertexVelocities");
            })
        .field("uniformScale", &MeshDeformerSlime::uniformScale)
        .field("velocityModified", &MeshDeformerSlime::velocityModified)
        .field("attenutedReducer", &MeshDeformerSlime::attenutedReducer);
}

void MeshDeformerSlime::setArray(Vertices& array, Vertices value, const char* name) {
    // Before start the arrays are empty and start fills them; after it, only the same length
    // fits, copied into the storage there is.
    if (!started() || array.empty()) {
        array = std::move(value);
        return;
    }
    if (value.size() != array.size()) {
        log().error("MeshDeformerSlime on " + gameObject().path() + ": " + name + " holds " +
                    std::to_string(array.size()) + " vertices; a list of " +
                    std::to_string(value.size()) + " is refused");
        return;
    }
    std::copy(value.begin(), value.end(), array.begin());
}

void MeshDeformerSlime::start() {
    deformingMesh = kits::deform::ownMeshOf(gameObject());
    if (!deformingMesh) {
        log().error("MeshDeformerSlime on " + gameObject().path() +
                    ": no mesh to deform (it needs a MeshFilter or a SkinnedMeshRenderer with "
                    "a mesh); it stays idle");
        return;
    }
    originalVertices = deformingMesh->vertices();
    displacedVertices = originalVertices;
    vertexVelocities.assign(originalVertices.size(), glm::vec3(0.0f));
    writer_.build(originalVertices, deformingMesh->normals());
    // Rays must keep hitting the slime's own shape, not the dent.
    kits::deform::keepColliderAtRest(gameObject(), *deformingMesh);
}

bool MeshDeformerSlime::ready() {
    if (!deformingMesh) return false;
    const std::size_t n = originalVertices.size();
    if (displacedVertices.size() == n && vertexVelocities.size() == n && writer_.size() == n &&
        static_cast<std::size_t>(deformingMesh->vertexCount()) == n) {
        return true;
    }
    if (!saidBroken_) {
        log().error("MeshDeformerSlime on " + gameObject().path() +
                    ": its mesh no longer has the vertices it started with; it stops");
        saidBroken_ = true;
    }
    return false;
}

void MeshDeformerSlime::update() {
    // A mirrored slime (negative x scale) springs back like any other: the size counts.
    uniformScale = std::fabs(transform().localScale().x);
    const float s = kits::deform::springScale(uniformScale);
    if (s == 0.0f || !ready()) return;  // flat along x: every step would divide by zero

    const float dt = time().deltaTime;
    const auto step = kits::deform::stepSprings(
        displacedVertices, vertexVelocities, originalVertices, springForce,
        kits::deform::retainedShare(velocityModified, damping, dt), dt, s);
    // A slime at rest writes nothing: no upload, no collider or bake woken for the same shape.
    if (step.moved || writtenTo_ != deformingMesh.get()) {
        writer_.write(*deformingMesh, displacedVertices);
        writtenTo_ = deformingMesh.get();
    }
}

void MeshDeformerSlime::AddDeformingForce(glm::vec3 point, float force) {
    if (!isActiveAndEnabled() || !started() || !ready()) return;
    // The scale of the last step, as the springs use it; and none while the object is flat
    // now (it may have been squashed since, before this frame's step).
    const float s = kits::deform::springScale(uniformScale);
    if (s == 0.0f || kits::deform::springScale(transform().localScale().x) == 0.0f) return;
    const glm::vec3 local = transform().inverseTransformPoint(point);
    // A transform flat along another axis has no inverse: a NaN point would ruin every vertex.
    if (!finite(local) || !std::isfinite(force)) return;
    kits::deform::pushSprings(displacedVertices, vertexVelocities, local, force, attenutedReducer,
                              time().deltaTime, s);
}

}  // namespace game
