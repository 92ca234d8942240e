// CreamButton: a cream button held to pour. While held it tells its listeners each frame and
// asks the machine for cream of the flavour its release count picks; each release is counted.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Script.h"
#include "engine/render/Material.h"
#include "game/creamgame/Game/IceCreamSystem/Base/CreamType.h"

namespace eng {
class AudioSource;
}
namespace Game::CreamMachineSystem::Controllers {
class CreamMachineMovementController;
class CreamMachineCreamController;
}  // namespace Game::CreamMachineSystem::Controllers

namespace Helpers {

class CreamButton : public eng::Script {
  public:
    static void reflect(eng::Reflect<CreamButton>& r);
    using Flavour = Game::IceCreamSystem::Base::CreamType;

    /// Which flavour listeners (the levers) it reaches; not the flavour laid.
    Flavour CreamType = Flavour::NONE;
    eng::Ref<Game::CreamMachineSystem::Controllers::CreamMachineMovementController>
        creamMachineMovementController;
    eng::Ref<Game::CreamMachineSystem::Controllers::CreamMachineCreamController> cc;
    eng::Event<> OnButtonHolding;   ///< every held frame
    eng::Event<> OnButtonReleased;  ///< once per release
    bool IsActive = true;
    std::vector<eng::Ref<eng::GameObject>> buttons;

    void start() override { countIt = 0; }
    /// The press: shows the cream's material `m` on the machine's cream and starts the sound.
    void OnPointerClicked(std::shared_ptr<eng::Material> m);
    /// The release (also the end of a pass): counts it, stops holding, tells the listeners.
    void OnPointerReleased();
    void update() override;

    bool holding() const { return _isHolding; }
    int releases() const { return countIt; }
    /// Banana before the first release, blueberry after it, strawberry from then on.
    static Flavour flavourAfter(int releases);

  private:
    eng::AudioSource* sound();

    bool _isHolding = false;
    int countIt = 0;
    bool toldNoSound_ = false;
    bool toldNoCream_ = false;
};

}  // namespace Helpers
