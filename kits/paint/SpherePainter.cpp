/*
 * Lays dabs through Painter::paintAround at points spaced from the last painted centre to the
 * present one. The stored centre carries the stroke between frames, and the world radius sets both
 * the dab size and the step length.
 */
#include "kits/paint/SpherePainter.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"

namespace kits::paint {

float SpherePainter::worldRadius() const {
    // A negative scale still gives a positive radius: 0.05 at scale (1, -3, 2) gives 0.15.
    const glm::vec3 s = glm::abs(transform().lossyScale());
    return radius() * std::max({s.x, s.y, s.z});
}

void SpherePainter::onEnable() {
    // A painter switched back on elsewhere does not draw a line from where it was.
    hasLast_ = false;
}

void SpherePainter::lateUpdate() {
    const glm::vec3 centre = transform().position();
    const float r = worldRadius();
    if (!hasLast_) {
        paintAround(centre, r);
    } else {
        const int steps = stepsFor(glm::length(centre - last_), r);
        // Skips the centre painted last time; a ball at rest gets one step, at its own centre.
        for (int i = 1; i <= steps; ++i) {
            paintAround(glm::mix(last_, centre, float(i) / float(steps)), r);
        }
    }
    last_ = centre;
    hasLast_ = true;
}

void SpherePainter::reflect(eng::Reflect<SpherePainter>& r) {
    r.readOnly("worldRadius", &SpherePainter::worldRadius)
        .readOnly("lastCentre", [](const SpherePainter& p) { return p.last_; })
        .readOnly("hasLast", [](const SpherePainter& p) { return p.hasLast_; });
}

}  // namespace kits::paint
