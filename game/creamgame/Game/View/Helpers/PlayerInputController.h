// PlayerInputController: owns the cream buttons and lets the machine listen to all of them or
// to the first of a flavour.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Script.h"
#include "game/creamgame/Game/IceCreamSystem/Base/CreamType.h"

namespace Helpers {
class CreamButton;
}

namespace Game::View::Helpers {

class PlayerInputController : public eng::Script {
  public:
    static void reflect(eng::Reflect<PlayerInputController>& r);

    using Action = std::function<void()>;
    using Flavour = IceCreamSystem::Base::CreamType;

    /// Listens to the level events: started makes every button active, finished inactive.
    void Initialize();
    // Each subscription lasts as long as `owner` (the listening component).
    void SubscribeHoldingEvent(eng::Object& owner, Action action);
    void SubscribeHoldingEvent(Flavour creamType, eng::Object& owner, Action action);
    void SubscribeReleasingEvent(eng::Object& owner, Action action);
    void SubscribeReleasingEvent(Flavour creamType, eng::Object& owner, Action action);

    std::vector<eng::Ref<::Helpers::CreamButton>> _creamButtons;

  private:
    void ChangeButtonStatus(bool status);
    ::Helpers::CreamButton* first(Flavour creamType) const;
};

}  // namespace Game::View::Helpers
