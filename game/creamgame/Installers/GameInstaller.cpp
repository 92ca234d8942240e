/*
 * Gathers the scene's main objects into the injection container. The reflected references are
 * expected to be filled before installBindings runs, which passes them one by one through a single
 * local helper. A set reference is bound; an empty one is logged with the object's path and the
 * field's name, and the rest still go through.
 */
#include "game/creamgame/Installers/GameInstaller.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/creamgame/Game/CreamMachineSystem/Base/CreamMachineBase.h"
#include "game/creamgame/Game/IceCreamSystem/Base/IceCreamBase.h"
#include "game/creamgame/Game/LevelSystem/LevelGenerator.h"
#include "game/creamgame/Game/View/Helpers/GameFinishedPopUp.h"
#include "game/creamgame/Game/View/Helpers/PlayerInputController.h"
#include "game/creamgame/Game/View/PlayerView.h"

namespace Installers {

void GameInstaller::reflect(eng::Reflect<GameInstaller>& r) {
    r.field("_playerView", &GameInstaller::_playerView)
        .field("_gameFinishedPopUp", &GameInstaller::_gameFinishedPopUp)
        .field("_iceCreamBase", &GameInstaller::_iceCreamBase)
        .field("_creamMachineBase", &GameInstaller::_creamMachineBase)
        .field("_playerInput", &GameInstaller::_playerInput)
        .field("_levelGenerator", &GameInstaller::_levelGenerator);
}

void GameInstaller::installBindings(kits::di::Container& container) {
    // Generic because the references differ in type. The field string serves only the error text,
    // so a renamed member needs its string here changed by hand.
    auto bind = [&](auto& ref, const char* field) {
        if (ref) {
            container.bind(ref.get());
        } else {
            runtime().log().error(gameObject().path() + ": GameInstaller " + field +
                                  " is not set; it is not bound");
        }
    };
    bind(_playerView, "_playerView");
    bind(_creamMachineBase, "_creamMachineBase");
    bind(_iceCreamBase, "_iceCreamBase");
    bind(_playerInput, "_playerInput");
    bind(_levelGenerator, "_levelGenerator");
    bind(_gameFinishedPopUp, "_gameFinishedPopUp");
}

}  // namespace Installers
