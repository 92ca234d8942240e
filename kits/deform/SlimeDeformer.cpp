#include "kits/deform/SlimeDeformer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "kits/deform/FingerProbe.h"
#include "kits/deform/SlimeSprings.h"

namespace kits::deform {

namespace {
// A slime this close to rest, this slowly, is at rest: far below a pixel, and it saves the
// spring loop and the mesh upload of every idle slime on screen.
constexpr float kSettleOffset = 1e-5f;  ///< world units
constexpr float kSettleSpeed = 1e-4f;   ///< world units per second
}  // namespace

void SlimeDeformer::reflect(eng::Reflect<SlimeDeformer>& r) {
    r.field("springForce", &SlimeDeformer::springForce)
        .field("damping", &SlimeDeformer::damping)
        .field("velocityModified", &SlimeDeformer::velocityModified)
        .field("attenuatedReducer", &SlimeDeformer::attenuatedReducer)
        .field("force", &SlimeDeformer::force)
        .field("forceOffset", &SlimeDeformer::forceOffset)
        .field("maxDistance", &SlimeDeformer::maxDistance)
        .readOnly("squishing", &SlimeDeformer::squishing)
        .readOnly("sleeping", &SlimeDeformer::sleeping);
}

void SlimeDeformer::start() {
    mesh_ = ownMeshOf(gameObject());
    if (!mesh_) {
        runtime().log().error("SlimeDeformer on " + gameObject().path() +
                              ": no mesh to dent (it needs a MeshFilter or a "
                              "SkinnedMeshRenderer with a mesh); it stays idle");
        return;
    }
    rest_ = mesh_->vertices();
    displaced_ = rest_;
    velocities_.assign(rest_.size(), glm::vec3(0.0f));
    writer_.build(rest_, mesh_->normals());
    keepColliderAtRest(gameObject(), *mesh_);
    sleeping_ = true;
}

bool SlimeDeformer::ready() {
    if (!mesh_) return false;
    if (static_cast<std::size_t>(mesh_->vertexCount()) == rest_.size()) return true;
    // Someone gave the mesh new vertices: the arrays no longer describe it.
    if (!saidBroken_) {
        runtime().log().error("SlimeDeformer on " + gameObject().path() +
                              ": the mesh's vertex count changed under it; it stops denting");
        saidBroken_ = true;
    }
    return false;
}

void SlimeDeformer::addDeformingForce(const glm::vec3& worldPoint, float strength) {
    if (!isActiveAndEnabled() || !ready()) return;
    const float s = springScale(transform().localScale().x);
    if (s == 0.0f) return;
    const glm::vec3 local = transform().inverseTransformPoint(worldPoint);
    // A transform flat along another axis has no inverse: a NaN point would ruin every vertex.
    if (!std::isfinite(local.x) || !std::isfinite(local.y) || !std::isfinite(local.z) ||
        !std::isfinite(strength)) {
        return;
    }
    pushSprings(displaced_, velocities_, local, strength, attenuatedReducer,
                runtime().time().deltaTime, s);
    sleeping_ = false;
}

void SlimeDeformer::update() {
    squishing_ = false;
    if (!ready()) return;
    const float s = springScale(transform().localScale().x);
    if (s == 0.0f) return;  // flat: dividing by the scale would ruin the mesh for good

    const Finger& finger = FingerProbe::of(runtime());
    if (finger.hit && &finger.hit->collider->gameObject() == &gameObject() &&
        finger.hit->distance <= maxDistance) {
        squishing_ = true;
        addDeformingForce(finger.hit->point + finger.hit->normal * forceOffset, force);
    }
    if (sleeping_) return;

    const float dt = runtime().time().deltaTime;
    const StepResult step = stepSprings(displaced_, velocities_, rest_, springForce,
                                        retainedShare(velocityModified, damping, dt), dt, s,
                                        kSettleOffset, kSettleSpeed);
    if (!squishing_ && step.settled) {
        settle();
    } else if (step.moved) {
        writer_.write(*mesh_, displaced_);
    }
}

void SlimeDeformer::settle() {
    std::copy(rest_.begin(), rest_.end(), displaced_.begin());
    std::fill(velocities_.begin(), velocities_.end(), glm::vec3(0.0f));
    writer_.writeRest(*mesh_, rest_);
    sleeping_ = true;
}

void SlimeDeformer::onDisable() {
    squishing_ = false;
    // Switched off, the slime is whole again: a stage that stops squishing never leaves a dent
    // frozen in it.
    if (!sleeping_ && mesh_ && static_cast<std::size_t>(mesh_->vertexCount()) == rest_.size()) {
        settle();
    }
}

}  // namespace kits::deform
