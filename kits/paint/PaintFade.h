// PaintFade: fades the paint of the PaintableTexture components on its object while enabled,
// at an even pace, until every texel is clear. It fades whether painting is switched on or
// not: the paint is there either way.
// A phone back end would replace the alpha pass (PaintCanvas.h) with a shader pass over the
// render target; the pace kept here stays.
#pragma once

#include "engine/core/Component.h"

namespace eng {
template <class T>
class Reflect;
}

namespace kits::paint {

class PaintFade : public eng::Component {
  public:
    /// Seconds of game time in which paint at full strength fades to nothing (> 0, 2 by
    /// default); weaker paint is gone sooner. Kept at 0.01 or more.
    float duration() const { return duration_; }
    void setDuration(float seconds);
    /// Alpha owed to the fade that has not made a whole 255th yet.
    float owed() const { return owed_; }

    /// Fades by the frame's game time.
    void update() override;

    static void reflect(eng::Reflect<PaintFade>& r);

  private:
    float duration_ = 2.0f;
    float owed_ = 0.0f;
};

}  // namespace kits::paint
