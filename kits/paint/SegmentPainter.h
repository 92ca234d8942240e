// SegmentPainter: paints where the segment between two points first meets a paintable (the
// bristles of a brush, from the handle's tip down through the surface). Each frame it casts the
// segment as it stands, and, when its ends moved, the segments in between, so a stroke has no
// gaps however fast the brush goes.
// A phone back end would replace nothing here but the dabs (PaintCanvas.h).
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "kits/paint/Painter.h"

namespace eng {
template <class T>
class Reflect;
class GameObject;
}  // namespace eng

namespace kits::paint {

class SegmentPainter : public Painter {
  public:
    /// Where the segment starts (world position of the object); null: this object.
    eng::Ref<eng::GameObject> start;
    /// Where it ends; without one the painter says so once and paints nothing.
    eng::Ref<eng::GameObject> end;

    void onEnable() override;
    void lateUpdate() override;

    static void reflect(eng::Reflect<SegmentPainter>& r);

  private:
    glm::vec3 lastStart_{0.0f};
    glm::vec3 lastEnd_{0.0f};
    bool hasLast_ = false;
    bool warned_ = false;
};

}  // namespace kits::paint
