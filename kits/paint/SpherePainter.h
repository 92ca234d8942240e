// SpherePainter: a ball of paint in world space at its object's position (the tip of a brush
// or a nail-polish wand). Each frame it paints every accepting paintable whose surface lies
// inside the ball, and, when it moved, along the way from where it was, so a quick drag leaves
// an unbroken stroke.
// A phone back end would replace nothing here but the dabs (PaintCanvas.h).
#pragma once

#include <glm/vec3.hpp>

#include "kits/paint/Painter.h"

namespace eng {
template <class T>
class Reflect;
}

namespace kits::paint {

class SpherePainter : public Painter {
  public:
    /// The ball's radius in metres: the painter's radius times the largest axis of the
    /// object's world scale.
    float worldRadius() const;

    void onEnable() override;
    void lateUpdate() override;

    static void reflect(eng::Reflect<SpherePainter>& r);

  private:
    glm::vec3 last_{0.0f};  ///< centre at the previous frame's paint
    bool hasLast_ = false;  ///< false until the first frame since enabled
};

}  // namespace kits::paint
