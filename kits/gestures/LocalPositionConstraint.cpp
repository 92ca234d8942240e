#include "kits/gestures/LocalPositionConstraint.h"

#include <algorithm>
#include <glm/vec3.hpp>

#include "engine/core/Transform.h"

namespace kits::gestures {

float AxisRange::apply(float v) const {
    return clamp ? std::min(std::max(v, min), max) : v;
}

void LocalPositionConstraint::reflect(eng::Reflect<LocalPositionConstraint>& r) {
    r.field("x", &LocalPositionConstraint::x)
        .field("y", &LocalPositionConstraint::y)
        .field("z", &LocalPositionConstraint::z)
        .method("apply", &LocalPositionConstraint::apply);
}

void LocalPositionConstraint::apply() {
    eng::Transform& t = transform();
    const glm::vec3& p = t.localPosition();
    const glm::vec3 kept(x.apply(p.x), y.apply(p.y), z.apply(p.z));
    // Written only on a change, so a resting object keeps its cached world matrix.
    if (kept != p) t.setLocalPosition(kept);
}

}  // namespace kits::gestures
