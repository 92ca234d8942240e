// IceCreamBase: the ice cream being decorated; collects its layer splines once at game start.
#pragma once

#include <memory>

#include "engine/core/Script.h"
#include "game/creamgame/Game/IceCreamSystem/Managers/CreamSplineManager.h"

namespace Game::IceCreamSystem::Base {

class IceCreamBase : public eng::Script {
  public:
    static void reflect(eng::Reflect<IceCreamBase>& r);

    /// Made by Initialize; null before.
    std::unique_ptr<Managers::CreamSplineManager> CreamSplineManager;

    /// The layers are the splines on active objects now, in hierarchy order.
    void Initialize();
};

}  // namespace Game::IceCreamSystem::Base
