// ParticlePainter: the particles of a ParticleSystem paint where they fly into a paintable (a
// spray): each frame every particle's last move, from where it was to where it is, is cast as a
// segment, and a dab lands where it first meets a paintable's front.
// A phone back end would replace nothing here but the dabs (PaintCanvas.h).
#pragma once

#include "engine/core/Handle.h"
#include "engine/render/ParticleSystem.h"
#include "kits/paint/Painter.h"

namespace eng {
template <class T>
class Reflect;
}

namespace kits::paint {

class ParticlePainter : public Painter {
  public:
    /// The system whose particles paint; null: the one on this object.
    eng::Ref<eng::ParticleSystem> particles;

    /// Most particles cast in one frame, oldest first, 1..10000 (256): a cap on the cost.
    int maxRaysPerFrame() const { return maxRaysPerFrame_; }
    void setMaxRaysPerFrame(int n);

    void lateUpdate() override;

    static void reflect(eng::Reflect<ParticlePainter>& r);

  private:
    int maxRaysPerFrame_ = 256;
};

}  // namespace kits::paint
