// CreamMachineCreamController: turns each drop into a piece flying from the nozzle onto the
// layer, moves the machine up a layer after each pass, scores the pass and wraps it up: a
// second's pause, then the button is hidden and released and the host activity is told.
#pragma once

#include <memory>

#include "engine/core/Routine.h"
#include "engine/core/Script.h"
#include "engine/render/Renderer.h"
#include "game/creamgame/Game/CreamMachineSystem/Managers/CreamPercentageManager.h"
#include "game/creamgame/Game/IceCreamSystem/Base/IceCreamBase.h"
#include "kits/di/Container.h"
#include "kits/spline/BezierSpline.h"

namespace Game::View {
class PlayerView;
}
namespace Game::View::Helpers {
class GameFinishedPopUp;
}
namespace Game::LevelSystem {
class LevelGenerator;
}

namespace Game::CreamMachineSystem::Controllers {

class CreamMachineMovementController;

class CreamMachineCreamController : public eng::Script, public kits::di::Injectable {
  public:
    static void reflect(eng::Reflect<CreamMachineCreamController>& r);
    using Flavour = IceCreamSystem::Base::CreamType;

    int mainCounter = 0;
    eng::Ref<eng::GameObject> FinishedPanel;
    eng::Ref<eng::GameObject> LowerPanel;
    /// From a pass's scoring to its wrap-up, and for good after the fourth.
    bool isGameOver = false;
    int _currentLayer = 0;  ///< the next layer to take; the one being laid is one less
    eng::Ref<eng::SkinnedMeshRenderer> blend;
    eng::Ref<eng::GameObject> poppingTube;
    int counter = 1;  ///< the pass in progress, from 1
    eng::Ref<eng::GameObject> creamBtn1;

    bool inject(kits::di::Injector& injector) override;
    void OnInstaller(IceCreamSystem::Base::IceCreamBase& iceBase, View::PlayerView& playerView,
                     View::Helpers::GameFinishedPopUp& gameFinishedPopUp);
    /// Listens to the walker's ends and drops, and puts it on layer 0.
    void Initialize(CreamMachineMovementController& creamMachineMovementController);
    void UpdateLayer();

    const Managers::CreamPercentageManager* percentages() const {
        return _creamPercentageManager.get();
    }

  private:
    void GeneratedCream(Flavour creamType, kits::spline::BezierSpline* bezier,
                        eng::GameObject* iceCreamFilter);
    void CheckLevelStatus();
    eng::Routine Finished();

    eng::Ref<View::PlayerView> _playerView;
    eng::Ref<LevelSystem::LevelGenerator> _levelGenerator;
    eng::Ref<View::Helpers::GameFinishedPopUp> _gameFinishedPopUp;
    eng::Ref<IceCreamSystem::Base::IceCreamBase> _currentIceCream;
    eng::Ref<CreamMachineMovementController> _creamMachineMovementController;
    std::unique_ptr<Managers::CreamPercentageManager> _creamPercentageManager;
    bool toldNoBlend_ = false;
    bool toldNoButton_ = false;
};

}  // namespace Game::CreamMachineSystem::Controllers
