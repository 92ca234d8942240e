/*
 * Moves the machine along a spline while input holds it active, and meters the cream by time spent
 * moving. Hold and release events switch _isActive; update walks, restores the height and adds the
 * frame time to _pieceChecker; GenerateCream spends that time and raises OnCreamGenerated for the
 * cream controller. The spline itself is set by the cream controller, and without one the machine
 * stays put.
 */
#include "game/creamgame/Game/CreamMachineSystem/Controllers/CreamMachineMovementController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "game/creamgame/Config/GameConfig.h"
#include "game/creamgame/Game/CreamMachineSystem/Controllers/CreamMachineCreamController.h"
#include "game/creamgame/Game/View/Helpers/PlayerInputController.h"
#include "game/creamgame/Utils/DreskExtensionMethods.h"

namespace Game::CreamMachineSystem::Controllers {

void CreamMachineMovementController::reflect(eng::Reflect<CreamMachineMovementController>& r) {
    r.field("_playerInputController", &CreamMachineMovementController::_playerInputController)
        .field("_firstPosition", &CreamMachineMovementController::_firstPosition)
        .field("_iceCreamFilter", &CreamMachineMovementController::_iceCreamFilter)
        .field("_pieceChecker", &CreamMachineMovementController::_pieceChecker)
        .field("_yPosition", &CreamMachineMovementController::_yPosition)
        .field("_isActive", &CreamMachineMovementController::_isActive)
        .field("c", &CreamMachineMovementController::c)
        .method("MoveAroundCurve", &CreamMachineMovementController::MoveAroundCurve)
        .method("Stop", &CreamMachineMovementController::Stop);
}

bool CreamMachineMovementController::inject(kits::di::Injector& injector) {
    return injector.call(*this, &CreamMachineMovementController::OnInstaller);
}

void CreamMachineMovementController::OnInstaller(
    View::Helpers::PlayerInputController& playerInputController) {
    _playerInputController = &playerInputController;
    playerInputController.SubscribeHoldingEvent(*this, [this] { MoveAroundCurve(); });
    playerInputController.SubscribeReleasingEvent(*this, [this] { Stop(); });
}

void CreamMachineMovementController::Initialize() {
    eng::Transform& me = transform();
    _firstPosition = me.position();
    eng::Transform* nozzle = nullptr;
    for (eng::Transform* child : me.children()) {
        if (child->gameObject().name() == "IceCreamFilter") {
            nozzle = child;
            break;
        }
    }
    _iceCreamFilter =
        nozzle ? eng::Ref<eng::GameObject>(nozzle->gameObject()) : eng::Ref<eng::GameObject>();
    if (!nozzle) {
        runtime().log().error(gameObject().path() +
                              ": the cream machine has no child \"IceCreamFilter\"; its cream "
                              "leaves from the machine itself");
    }
    // UpdateHeightPosition puts the machine back at this height after each step along the path.
    _yPosition = me.position().y;
    _pieceChecker = 0.0f;
    lookForward = false;
    speed = Config::GameConfig::MACHINE_SPEED;
}

// c stays empty when no cream controller sits on this object; update then walks without the
// isGameOver stop.
void CreamMachineMovementController::start() {
    c = gameObject().getComponent<CreamMachineCreamController>();
}

void CreamMachineMovementController::update() {
    // Returning here also stops _pieceChecker from growing, so holding a button while the machine
    // stands still earns no further piece.
    if (!_isActive || !spline || (c && c->isGameOver)) return;
    walk(runtime().time().deltaTime);
    // Comes after walk, so that the machine's starting height wins over any height the path gave
    // it.
    UpdateHeightPosition();
}

void CreamMachineMovementController::UpdateHeightPosition() {
    _pieceChecker += runtime().time().deltaTime;
    Utils::DreskExtensionMethods::ChangePositionY(transform(), _yPosition);
}

void CreamMachineMovementController::GenerateCream(Flavour creamType) {
    // Leftover time is dropped, not carried over, so one call raises at most one piece. At the
    // default SMOOTHNESS of 0.00001 s a single moving frame of 0.016 s is already enough.
    if (!(_pieceChecker > Config::GameConfig::SMOOTHNESS)) return;
    _pieceChecker = 0.0f;
    eng::GameObject* nozzle = _iceCreamFilter ? _iceCreamFilter.get() : &gameObject();
    Utils::DreskExtensionMethods::SafeInvoke(OnCreamGenerated, creamType, spline.get(), nozzle);
}

}  // namespace Game::CreamMachineSystem::Controllers
