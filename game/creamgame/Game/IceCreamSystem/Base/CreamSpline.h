// CreamSpline: one layer of the ice cream, a ring the machine walks, with the flavour the
// level wants on it.
#pragma once

#include "engine/core/Script.h"
#include "game/creamgame/Game/IceCreamSystem/Base/CreamType.h"
#include "kits/spline/BezierSpline.h"

namespace Game::IceCreamSystem::Base {

class CreamSpline : public eng::Script {
  public:
    static void reflect(eng::Reflect<CreamSpline>& r);

    /// The layer is authored; the flavour is written by the level at start.
    Base::CreamInfo CreamInfo;

    /// The path on the same object (null, with nothing to walk, when there is none).
    kits::spline::BezierSpline* BezierSpline() const {
        return getComponent<kits::spline::BezierSpline>();
    }
};

}  // namespace Game::IceCreamSystem::Base
