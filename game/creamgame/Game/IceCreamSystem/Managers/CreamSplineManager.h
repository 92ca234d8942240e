// CreamSplineManager: the ice cream's layers, fixed once collected, looked up by layer number.
#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "game/creamgame/Game/IceCreamSystem/Base/CreamSpline.h"

namespace Game::IceCreamSystem::Managers {

class CreamSplineManager {
  public:
    explicit CreamSplineManager(std::vector<eng::Ref<Base::CreamSpline>> splines)
        : _iceCreamSplines(std::move(splines)) {}

    /// The first layer spline of number `layer`, or null.
    Base::CreamSpline* GetCreamByLayer(int layer) const;
    /// Writes each level flavour into the first spline of its layer; others are skipped.
    void UpdateCreamInfos(const std::vector<Base::CreamInfo>& creamInfos) const;
    /// Each spline's own record (not a copy), in list order.
    std::vector<const Base::CreamInfo*> GetIceCreamInfos() const;

    const std::vector<eng::Ref<Base::CreamSpline>>& splines() const { return _iceCreamSplines; }

  private:
    const std::vector<eng::Ref<Base::CreamSpline>> _iceCreamSplines;
};

}  // namespace Game::IceCreamSystem::Managers
