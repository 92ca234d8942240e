// CreamMachineBase: the machine as a whole: starts its input, movement and cream parts in
// order and tilts its chocolate and vanilla levers while their buttons are held.
#pragma once

#include "engine/core/Script.h"
#include "kits/di/Container.h"

namespace Game::View::Helpers {
class PlayerInputController;
}
namespace Game::CreamMachineSystem::Controllers {
class CreamMachineMovementController;
class CreamMachineCreamController;
}  // namespace Game::CreamMachineSystem::Controllers

namespace Game::CreamMachineSystem::Base {

class CreamMachineBase : public eng::Script, public kits::di::Injectable {
  public:
    static void reflect(eng::Reflect<CreamMachineBase>& r);

    bool inject(kits::di::Injector& injector) override;
    void OnInstaller(View::Helpers::PlayerInputController& playerInputController);
    /// Input, then movement, then cream (which puts the machine on layer 0), then the levers.
    void Initialize();

  private:
    void InputEventsSubscriptions();
    eng::GameObject* child(const char* name) const;
    void tilt(const eng::Ref<eng::GameObject>& stick, float degrees);

    eng::Ref<eng::GameObject> _chocolateStick;
    eng::Ref<eng::GameObject> _vanillaStick;
    eng::Ref<View::Helpers::PlayerInputController> _playerInputController;
    eng::Ref<Controllers::CreamMachineMovementController> _creamMachineMovementController;
    eng::Ref<Controllers::CreamMachineCreamController> _creamMachineCreamController;
};

}  // namespace Game::CreamMachineSystem::Base
