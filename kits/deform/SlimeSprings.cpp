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

// A vec3 is three floats one after another, so the arrays are one run of coordinates each.
static_assert(sizeof(glm::vec3) == 3 * sizeof(float));

StepResult stepSprings(std::span<glm::vec3> displaced, std::span<glm::vec3> velocities,
                       std::span<const glm::vec3> rest, float springForce, float retained, float dt,
                       float s, float settleOffset, float settleSpeed) {
    // Every axis of every vertex takes the same steps on its own, so the loop runs over the
    // coordinates as one flat list: the compiler then does several at once (about three times
    // as fast as vertex by vertex) with exactly the same arithmetic on each.
    if (displaced.empty()) return {};  // no data pointer to take
    float* __restrict d = &displaced.data()->x;
    float* __restrict v = &velocities.data()->x;
    const float* __restrict r = &rest.data()->x;
    const std::size_t n = displaced.size() * 3;
    const float offsetLimit = settleOffset / s;  // in the mesh's units, like d and r
    int moved = 0, busy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const float before = d[i];
        springAxis(d[i], v[i], r[i], springForce, retained, dt, s);
        moved |= d[i] != before;
        busy |= int(std::fabs(d[i] - r[i]) >= offsetLimit) | int(std::fabs(v[i]) >= settleSpeed);
    }
    return {moved != 0, busy == 0};
}

void pushSprings(std::span<const glm::vec3> displaced, std::span<glm::vec3> velocities,
                 const glm::vec3& point, float force, float reducer, float dt, float s) {
    const std::size_t n = displaced.size();
    for (std::size_t i = 0; i < n; ++i) {
        pushVertex(displaced[i], velocities[i], point, force, reducer, dt, s);
    }
}

}  // namespace kits::deform
