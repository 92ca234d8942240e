// GameInstaller: binds the cream game's six pillars for injection.
#pragma once

#include "kits/di/Container.h"

namespace Game::View {
class PlayerView;
}
namespace Game::View::Helpers {
class GameFinishedPopUp;
class PlayerInputController;
}  // namespace Game::View::Helpers
namespace Game::IceCreamSystem::Base {
class IceCreamBase;
}
namespace Game::CreamMachineSystem::Base {
class CreamMachineBase;
}
namespace Game::LevelSystem {
class LevelGenerator;
}

namespace Installers {

class GameInstaller : public kits::di::Installer {
  public:
    static void reflect(eng::Reflect<GameInstaller>& r);

    /// In order; a reference left empty is said once and not bound.
    void installBindings(kits::di::Container& container) override;

  private:
    eng::Ref<Game::View::PlayerView> _playerView;
    eng::Ref<Game::View::Helpers::GameFinishedPopUp> _gameFinishedPopUp;
    eng::Ref<Game::IceCreamSystem::Base::IceCreamBase> _iceCreamBase;
    eng::Ref<Game::CreamMachineSystem::Base::CreamMachineBase> _creamMachineBase;
    eng::Ref<Game::View::Helpers::PlayerInputController> _playerInput;
    eng::Ref<Game::LevelSystem::LevelGenerator> _levelGenerator;
};

}  // namespace Installers
