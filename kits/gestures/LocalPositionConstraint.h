// LocalPositionConstraint: keeps its object's local position within a range on each axis the
// scene limits (a drag handle that only slides up, a tool held over the bowl). It clamps right
// after the kit's drags move the object and again in late update, so tweens and scripts that
// move the object are held to it too while it is enabled.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace kits::gestures {

/// The range of one axis: with `clamp` set the value is kept within min..max (max wins
/// when min is above it).
struct AxisRange {
    bool clamp = false;
    float min = 0.0f;
    float max = 0.0f;
    static void reflect(eng::Reflect<AxisRange>& r) {
        r.field("clamp", &AxisRange::clamp)
            .field("min", &AxisRange::min)
            .field("max", &AxisRange::max);
    }
    float apply(float v) const;
};

class LocalPositionConstraint final : public eng::Component {
  public:
    static void reflect(eng::Reflect<LocalPositionConstraint>& r);

    AxisRange x;
    AxisRange y;
    AxisRange z;

    /// Clamps the local position now (the kit calls it after each move).
    void apply();
    void lateUpdate() override { apply(); }
};

}  // namespace kits::gestures
