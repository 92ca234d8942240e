// The slime's spring arithmetic: every vertex tied to its rest position by a damped spring and
// pushed away from a finger with a fall-off. The kit's SlimeDeformer and the activities' own
// squish deformer both run these functions, so a dent looks and settles the same everywhere.
//
// What a phone back end would replace: the loops of stepSprings and pushSprings (a job or a
// compute pass over the same three arrays); the per-vertex arithmetic stays as written here,
// in single precision and in this order, so that runs replay the same on every platform.
#pragma once

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <span>

namespace kits::deform {

/// Below this size of the object's x scale a slime is squashed flat: dividing by it would
/// blow the vertices up to infinity (and NaN for good), so springs and pushes wait.
inline constexpr float kMinScale = 1e-6f;
/// Nearer than this (world units) to the push point a vertex has no direction to go.
inline constexpr float kMinPushDistance = 0.00001f;

/// The spring scale of an object from its local x scale: its size, since a mirrored slime must
/// still spring back rather than away; 0 while it is flatter than kMinScale (do nothing).
float springScale(float localScaleX);

/// The share of its velocity a vertex keeps over a frame of `dt` seconds:
/// velocityModified − damping × dt, kept in 0..1 (above 1 every frame adds energy and the
/// springs diverge; below 0 the velocity flips sign each frame).
float retainedShare(float velocityModified, float damping, float dt);

/// One damped spring step of one coordinate of a vertex (the three axes are alike and apart):
/// `displaced` and `rest` in the mesh's local space, `velocity` in world units per second, `s`
/// a springScale above 0 and `retained` a retainedShare.
inline void springAxis(float& displaced, float& velocity, float rest, float springForce,
                       float retained, float dt, float s) {
    // The multiplications stay in this order (the offset by s, then the stiffness, then dt):
    // a reordering changes the last bits, and runs must replay exactly.
    const float e = (displaced - rest) * s;
    velocity = (velocity - e * springForce * dt) * retained;
    displaced = displaced + velocity * (dt / s);
}

/// Adds a push from `point` (mesh local space) of strength `force` to one vertex's velocity,
/// falling off as 1 / (1 + distance²) in world units; `reducer` scales it.
inline void pushVertex(const glm::vec3& displaced, glm::vec3& velocity, const glm::vec3& point,
                       float force, float reducer, float dt, float s) {
    const glm::vec3 d = (displaced - point) * s;
    const float attenuated = force / (1.0f + glm::dot(d, d));
    const float dv = dt * (reducer * attenuated);
    const float length = glm::length(d);
    const glm::vec3 n = length > kMinPushDistance ? d / length : glm::vec3(0.0f);
    velocity = velocity + n * dv;
}

/// What a step over a whole mesh did.
struct StepResult {
    bool moved = false;    ///< some position changed (the mesh needs writing)
    bool settled = false;  ///< every coordinate within the settle limits after the step
};

/// springAxis for every coordinate of every vertex, in ascending order. The three spans have
/// one entry per vertex (the caller checks). `settled` is set when no coordinate is
/// settleOffset (world units) or more from rest, nor settleSpeed (world units per second) or
/// faster; limits of 0 never settle. Allocates nothing.
StepResult stepSprings(std::span<glm::vec3> displaced, std::span<glm::vec3> velocities,
                       std::span<const glm::vec3> rest, float springForce, float retained, float dt,
                       float s, float settleOffset = 0.0f, float settleSpeed = 0.0f);

/// pushVertex for every vertex in ascending order (`point` in mesh local space).
void pushSprings(std::span<const glm::vec3> displaced, std::span<glm::vec3> velocities,
                 const glm::vec3& point, float force, float reducer, float dt, float s);

}  // namespace kits::deform
