// CreamPiece: one dab of laid cream, handed out by the pool and coloured by its flavour.
#pragma once

#include "engine/core/Script.h"
#include "game/creamgame/Game/IceCreamSystem/Base/CreamType.h"

namespace Game::IceCreamSystem::Base {

class CreamPiece : public eng::Script {
  public:
    static void reflect(eng::Reflect<CreamPiece>& r);

    bool IsActive = false;  ///< in use on the ice cream
    Base::CreamType CreamType = Base::CreamType::NONE;

    void Activate() {
        IsActive = true;
        gameObject().setActive(true);
    }
    void Deactivate() {
        IsActive = false;
        gameObject().setActive(false);
    }
};

}  // namespace Game::IceCreamSystem::Base
