/*
 * Brings the cream machine to life once injection has supplied the button input and found the
 * movement and cream controllers on the same object. Initialize then starts the parts in a fixed
 * order and finally ties the two levers to the input events. After that the controllers run on
 * their own events; what stays here is turning hold and release of a button into tweens on the
 * matching stick.
 */
#include "game/creamgame/Game/CreamMachineSystem/Base/CreamMachineBase.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/creamgame/Game/CreamMachineSystem/Controllers/CreamMachineCreamController.h"
#include "game/creamgame/Game/CreamMachineSystem/Controllers/CreamMachineMovementController.h"
#include "game/creamgame/Game/View/Helpers/PlayerInputController.h"

namespace Game::CreamMachineSystem::Base {

using Flavour = IceCreamSystem::Base::CreamType;

void CreamMachineBase::reflect(eng::Reflect<CreamMachineBase>& r) {
    r.field("_chocolateStick", &CreamMachineBase::_chocolateStick)
        .field("_vanillaStick", &CreamMachineBase::_vanillaStick)
        .field("_playerInputController", &CreamMachineBase::_playerInputController)
        .field("_creamMachineMovementController",
               &CreamMachineBase::_creamMachineMovementController)
        .field("_creamMachineCreamController", &CreamMachineBase::_creamMachineCreamController);
}

bool CreamMachineBase::inject(kits::di::Injector& injector) {
    return injector.call(*this, &CreamMachineBase::OnInstaller);
}

// Looks at direct children only and returns the first with this name, or null; a stick nested
// deeper is not found.
eng::GameObject* CreamMachineBase::child(const char* name) const {
    for (eng::Transform* c : transform().children()) {
        if (c->gameObject().name() == name) return &c->gameObject();
    }
    return nullptr;
}

// Must run before Initialize, which reads the references stored here. A stick that is not found
// leaves its reference empty, and tilt then skips that lever.
void CreamMachineBase::OnInstaller(View::Helpers::PlayerInputController& playerInputController) {
    _playerInputController = &playerInputController;
    _creamMachineMovementController = getComponent<Controllers::CreamMachineMovementController>();
    _creamMachineCreamController = getComponent<Controllers::CreamMachineCreamController>();
    _chocolateStick = child("ChocolateStick");
    _vanillaStick = child("VanillaStick");
}

void CreamMachineBase::Initialize() {
    if (_playerInputController) _playerInputController->Initialize();
    if (!_creamMachineMovementController || !_creamMachineCreamController) {
        log().error(gameObject().path() +
                    ": the cream machine needs a "
                    "CreamMachineMovementController and a "
                    "CreamMachineCreamController beside it");
        // Without both controllers the levers stay unsubscribed too, though the input has already
        // been initialised.
        return;
    }
    // The walker needs its nozzle, height and speed first, because the cream controller's
    // Initialize ends by handing it the path of layer 0.
    _creamMachineMovementController->Initialize();
    _creamMachineCreamController->Initialize(*_creamMachineMovementController);
    InputEventsSubscriptions();
}

// degrees is the target angle about z, not a step, so repeated calls with 45 settle at 45 instead
// of adding up.
void CreamMachineBase::tilt(const eng::Ref<eng::GameObject>& stick, float degrees) {
    if (stick) eng::tweens(runtime()).rotate(stick->transform(), glm::vec3(0, 0, degrees), 1.0f);
}

void CreamMachineBase::InputEventsSubscriptions() {
    if (!_playerInputController) return;
    auto& input = *_playerInputController;
    // Held fires every frame, so a fresh tilt starts each frame; the return, started at the
    // release, ends last.
    input.SubscribeHoldingEvent(Flavour::CHOCOLATE, *this, [this] { tilt(_chocolateStick, 45); });
    input.SubscribeReleasingEvent(Flavour::CHOCOLATE, *this, [this] { tilt(_chocolateStick, 0); });
    input.SubscribeHoldingEvent(Flavour::VANILLA, *this, [this] { tilt(_vanillaStick, 45); });
    input.SubscribeReleasingEvent(Flavour::VANILLA, *this, [this] { tilt(_vanillaStick, 0); });
}

}  // namespace Game::CreamMachineSystem::Base
