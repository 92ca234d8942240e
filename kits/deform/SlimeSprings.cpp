#include "kits/deform/SlimeSprings.h"

#include <algorithm>
#include <cmath>

namespace kits::deform {

float springScale(float localScaleX) {
    const float s = std::fabs(localScaleX);
    // NaN fails the comparison too, and is as unusable as zero.
    return s >= kMinScale && std::isfinite(s) ? s : 0.0f;
}

float retainedShare(float velocityModified, float damping, float dt) {
    const float share = velocityModified - damping * dt;
    if (!(share > 0.0f)) return 0.0f;  // NaN as well
    return std::min(share, 1.0f);
}

StepResult stepSprings(std::span<glm::vec3> displaced, std::span<glm::vec3> velocities,
                       std::span<const glm::vec3> rest, float springForce, float retained, float dt,
                       float s) {
    StepResult out;
    float maxOffset2 = 0.0f, maxSpeed2 = 0.0f;
    const std::size_t n = displaced.size();
    for (std::size_t i = 0; i < n; ++i) {
        out.moved |=
            springVertex(displaced[i], velocities[i], rest[i], springForce, retained, dt, s);
        const glm::vec3 offset = displaced[i] - rest[i];
        maxOffset2 = std::max(maxOffset2, glm::dot(offset, offset));
        maxSpeed2 = std::max(maxSpeed2, glm::dot(velocities[i], velocities[i]));
    }
    out.maxOffset = std::sqrt(maxOffset2) * s;
    out.maxSpeed = std::sqrt(maxSpeed2);
    return out;
}

void pushSprings(std::span<const glm::vec3> displaced, std::span<glm::vec3> velocities,
                 const glm::vec3& point, float force, float reducer, float dt, float s) {
    const std::size_t n = displaced.size();
    for (std::size_t i = 0; i < n; ++i) {
        pushVertex(displaced[i], velocities[i], point, force, reducer, dt, s);
    }
}

}  // namespace kits::deform
