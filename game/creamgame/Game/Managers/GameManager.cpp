/*
 * Starts the parts of the cream game in order once injection has supplied them. OnInstaller() only
 * stores the references; the work waits for start(), which runs InitializeGame(). That either goes
 * through the whole sequence or, when a part is missing, logs one line and starts nothing, the
 * pool included. The pool is not injected but fetched through its singleton accessor.
 */
#include "game/creamgame/Game/Managers/GameManager.h"

#include "engine/core/Log.h"
#include "game/creamgame/Game/CreamMachineSystem/Base/CreamMachineBase.h"
#include "game/creamgame/Game/IceCreamSystem/Base/IceCreamBase.h"
#include "game/creamgame/Game/IceCreamSystem/Managers/CreamPiecePoolManager.h"
#include "game/creamgame/Game/LevelSystem/LevelGenerator.h"

namespace Game::Managers {

void GameManager::reflect(eng::Reflect<GameManager>& r) {
    r.field("_iceCreamBase", &GameManager::_iceCreamBase)
        .field("_creamMachine", &GameManager::_creamMachine)
        .field("_levelGenerator", &GameManager::_levelGenerator);
}

bool GameManager::inject(kits::di::Injector& injector) {
    return injector.call(*this, &GameManager::OnInstaller);
}

void GameManager::OnInstaller(IceCreamSystem::Base::IceCreamBase& iceCreamBase,
                              CreamMachineSystem::Base::CreamMachineBase& creamMachineBase,
                              LevelSystem::LevelGenerator& levelGenerator) {
    _iceCreamBase = &iceCreamBase;
    _creamMachine = &creamMachineBase;
    _levelGenerator = &levelGenerator;
}

void GameManager::InitializeGame() {
    if (!_iceCreamBase || !_creamMachine || !_levelGenerator) {
        log().error(gameObject().path() +
                    ": GameManager was not given its ice cream, machine "
                    "and level generator; the cream game does not start");
        return;
    }
    // The ice cream goes before the level generator because the generator writes its flavours
    // through the ice cream's CreamSplineManager and logs an error if there is none.
    _iceCreamBase->Initialize();
    _creamMachine->Initialize();
    _levelGenerator->Initialize();
    IceCreamSystem::Managers::CreamPiecePoolManager::Instance(runtime()).Initialize();
}

}  // namespace Game::Managers
