// CreamMachineMovementController: walks the machine around the current layer while a cream
// button is held, at its own height, and asks for a piece each time enough movement has built up.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "game/creamgame/Game/IceCreamSystem/Base/CreamType.h"
#include "kits/di/Container.h"
#include "kits/spline/SplineWalker.h"

namespace Game::View::Helpers {
class PlayerInputController;
}

namespace Game::CreamMachineSystem::Controllers {

class CreamMachineCreamController;

class CreamMachineMovementController : public kits::spline::SplineWalker,
                                       public kits::di::Injectable {
  public:
    static void reflect(eng::Reflect<CreamMachineMovementController>& r);
    using Flavour = IceCreamSystem::Base::CreamType;

    /// A piece is due: its flavour, the path walked and the nozzle it leaves from.
    eng::Event<Flavour, kits::spline::BezierSpline*, eng::GameObject*> OnCreamGenerated;
    eng::Ref<CreamMachineCreamController> c;

    bool inject(kits::di::Injector& injector) override;
    /// Moves while any cream button is held; stops at any release.
    void OnInstaller(View::Helpers::PlayerInputController& playerInputController);
    void Initialize();
    void start() override;
    void MoveAroundCurve() { _isActive = true; }
    void Stop() { _isActive = false; }
    void update() override;
    void UpdateHeightPosition();
    /// Called by a held button once a frame: a piece once more than SMOOTHNESS seconds of
    /// movement have built up since the last.
    void GenerateCream(Flavour creamType);

  private:
    eng::Ref<View::Helpers::PlayerInputController> _playerInputController;
    glm::vec3 _firstPosition{0.0f};
    eng::Ref<eng::GameObject> _iceCreamFilter;
    float _pieceChecker = 0.0f;
    float _yPosition = 0.0f;
    bool _isActive = false;
};

}  // namespace Game::CreamMachineSystem::Controllers
