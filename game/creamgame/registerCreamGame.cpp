// Every type of the cream game, bases first.
#include "engine/data/FileSceneProvider.h"
#include "game/creamgame/Config/GameConfig.h"
#include "game/creamgame/Game/CreamMachineSystem/Base/CreamMachineBase.h"
#include "game/creamgame/Game/CreamMachineSystem/Controllers/CreamMachineCreamController.h"
#include "game/creamgame/Game/CreamMachineSystem/Controllers/CreamMachineMovementController.h"
#include "game/creamgame/Game/IceCreamSystem/Base/CreamPiece.h"
#include "game/creamgame/Game/IceCreamSystem/Base/CreamSpline.h"
#include "game/creamgame/Game/IceCreamSystem/Base/IceCreamBase.h"
#include "game/creamgame/Game/IceCreamSystem/Managers/CreamPiecePoolManager.h"
#include "game/creamgame/Game/LevelSystem/LevelData.h"
#include "game/creamgame/Game/LevelSystem/LevelGenerator.h"
#include "game/creamgame/Game/Managers/GameManager.h"
#include "game/creamgame/Game/View/Helpers/GameFinishedPopUp.h"
#include "game/creamgame/Game/View/Helpers/MatchPopUp.h"
#include "game/creamgame/Game/View/Helpers/PlayerInputController.h"
#include "game/creamgame/Game/View/Helpers/SmoothnessSettings.h"
#include "game/creamgame/Game/View/PlayerView.h"
#include "game/creamgame/Helpers/CreamButton.h"
#include "game/creamgame/Installers/GameInstaller.h"
#include "game/creamgame/Utils/Timer.h"
#include "game/registerGame.h"

namespace Game::IceCreamSystem::Base {

// The string is the name the field is registered under. It is separate from the member's own name,
// so renaming the member in C++ leaves the registered name as it was.
void CreamSpline::reflect(eng::Reflect<CreamSpline>& r) {
    r.field("CreamInfo", &CreamSpline::CreamInfo);
}

// Besides its two fields, a piece registers Activate and Deactivate, so both can be reached by
// their names as well as by direct calls.
void CreamPiece::reflect(eng::Reflect<CreamPiece>& r) {
    r.field("IsActive", &CreamPiece::IsActive)
        .field("CreamType", &CreamPiece::CreamType)
        .method("Activate", &CreamPiece::Activate)
        .method("Deactivate", &CreamPiece::Deactivate);
}

}  // namespace Game::IceCreamSystem::Base

namespace game {

// For each script the second template argument is its base and the string its registered name.
// GenericSingleton::Instance uses that name for an object it has to make, and falls back to
// "Singleton" for a type that was never added.
void registerCreamGame(eng::TypeRegistry& types) {
    using namespace Game;
    // The first three entries are not components: statics, a plain record and an asset each have
    // their own call, and none of them names a base.
    types.addStatics<Config::GameConfig>("GameConfig");
    types.addRecord<IceCreamSystem::Base::CreamInfo>("CreamInfo");
    types.addAsset<LevelSystem::LevelData>("LevelData");
    types.add<IceCreamSystem::Base::CreamSpline, eng::Script>("CreamSpline");
    types.add<IceCreamSystem::Base::IceCreamBase, eng::Script>("IceCreamBase");
    types.add<IceCreamSystem::Base::CreamPiece, eng::Script>("CreamPiece");
    types.add<IceCreamSystem::Managers::CreamPiecePoolManager, eng::Script>(
        "CreamPiecePoolManager");
    types.add<LevelSystem::LevelGenerator, eng::Script>("LevelGenerator");
    types.add<View::Helpers::MatchPopUp, eng::Script>("MatchPopUp");
    types.add<View::Helpers::SmoothnessSettings, eng::Script>("SmoothnessSettings");
    types.add<View::Helpers::GameFinishedPopUp, eng::Script>("GameFinishedPopUp");
    types.add<View::Helpers::PlayerInputController, eng::Script>("PlayerInputController");
    types.add<View::PlayerView, eng::Script>("PlayerView");
    // The leading :: picks the global Helpers namespace, where CreamButton lives, as distinct from
    // the View::Helpers used above.
    types.add<::Helpers::CreamButton, eng::Script>("CreamButton");
    // Its base is the spline kit's walker rather than eng::Script, and that base is not added in
    // this function.
    types.add<CreamMachineSystem::Controllers::CreamMachineMovementController,
              kits::spline::SplineWalker>("CreamMachineMovementController");
    types.add<CreamMachineSystem::Controllers::CreamMachineCreamController, eng::Script>(
        "CreamMachineCreamController");
    types.add<CreamMachineSystem::Base::CreamMachineBase, eng::Script>("CreamMachineBase");
    types.add<Managers::GameManager, eng::Script>("GameManager");
    // Registered under the kit's Installer, the base that declares the installBindings it
    // overrides.
    types.add<::Installers::GameInstaller, kits::di::Installer>("GameInstaller");
    types.add<::Utils::Timer, eng::Script>("Timer");
}

// Kept apart from type registration because it fills a different object: the scene provider
// receives the level loader here, while the type registry receives LevelData above.
void addGameAssetLoaders(eng::data::FileSceneProvider& provider) {
    Game::LevelSystem::addLevelAssetLoader(provider);
}

}  // namespace game
