// GameManager: runs the cream game's start sequence, in its fixed order, at its start.
#pragma once

#include "engine/core/Script.h"
#include "kits/di/Container.h"

namespace Game::IceCreamSystem::Base {
class IceCreamBase;
}
namespace Game::CreamMachineSystem::Base {
class CreamMachineBase;
}
namespace Game::LevelSystem {
class LevelGenerator;
}

namespace Game::Managers {

class GameManager : public eng::Script, public kits::di::Injectable {
  public:
    static void reflect(eng::Reflect<GameManager>& r);

    bool inject(kits::di::Injector& injector) override;
    void OnInstaller(IceCreamSystem::Base::IceCreamBase& iceCreamBase,
                     CreamMachineSystem::Base::CreamMachineBase& creamMachineBase,
                     LevelSystem::LevelGenerator& levelGenerator);
    void start() override { InitializeGame(); }

  private:
    /// Layers, then the machine (which takes layer 0), then the level's flavours, then the pool.
    void InitializeGame();

    eng::Ref<IceCreamSystem::Base::IceCreamBase> _iceCreamBase;
    eng::Ref<CreamMachineSystem::Base::CreamMachineBase> _creamMachine;
    eng::Ref<LevelSystem::LevelGenerator> _levelGenerator;
};

}  // namespace Game::Managers
