/*
 * Sweeps a segment from its pose at the last paint to its pose now and hands each step to
 * Painter::paintAlong. The stored ends and hasLast_ carry the stroke from frame to frame; onEnable
 * drops them, so the next paint is a single cast with no sweep. The ends are stored only after the
 * casts, since the sweep needs the old ones.
 */
#include "kits/paint/SegmentPainter.h"

#include <algorithm>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Text.h"

namespace kits::paint {

void SegmentPainter::onEnable() {
    hasLast_ = false;
}

void SegmentPainter::lateUpdate() {
    const eng::GameObject* to = end.get();
    if (!to) {
        if (!warned_) {
            warned_ = true;
            runtime().log().error("SegmentPainter on \"" + eng::printable(gameObject().path()) +
                                  "\" has no end point; it paints nothing");
        }
        return;
    }
    const eng::GameObject* from = start.get();
    const glm::vec3 a = (from ? from->transform() : transform()).position();
    const glm::vec3 b = to->transform().position();
    const float r = radius();
    if (!hasLast_) {
        paintAlong(a, b, r);
    } else {
        // Spaced by the end that moved most, so neither end skips over the surface.
        const float moved = std::max(glm::length(a - lastStart_), glm::length(b - lastEnd_));
        const int steps = stepsFor(moved, r);
        // Starts at 1 because t = 0 is the pose already cast last time. With radius 0.05, spacing
        // 0.5 and a move of 0.09 m, stepsFor gives ceil(0.09 / 0.025) = 4, so t is 0.25, 0.5, 0.75
        // and 1.
        for (int i = 1; i <= steps; ++i) {
            const float t = float(i) / float(steps);
            paintAlong(glm::mix(lastStart_, a, t), glm::mix(lastEnd_, b, t), r);
        }
    }
    lastStart_ = a;
    lastEnd_ = b;
    hasLast_ = true;
}

void SegmentPainter::reflect(eng::Reflect<SegmentPainter>& r) {
    r.field("start", &SegmentPainter::start)
        .field("end", &SegmentPainter::end)
        .readOnly("lastStart", [](const SegmentPainter& p) { return p.lastStart_; })
        .readOnly("lastEnd", [](const SegmentPainter& p) { return p.lastEnd_; })
        .readOnly("hasLast", [](const SegmentPainter& p) { return p.hasLast_; });
}

}  // namespace kits::paint
