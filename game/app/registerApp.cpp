/*
 * Registers the script classes of this folder with the engine's type registry, along with the
 * statics of the one service that is not a script. Each is registered under a string equal to its
 * class name, unusual spellings included, so renaming a class does not change its registered name
 * unless the string is edited too. A new script needs its header included above and its own line
 * below.
 */
#include "game/app/AdsHandler.h"
#include "game/app/LoadingScreen.h"
#include "game/app/LocalAdsBanner.h"
#include "game/app/RemoevBannerOnAwake.h"
#include "game/app/RewardedVideoAdsSingle.h"
#include "game/app/VibrationManager.h"
#include "game/app/activiyScript.h"
#include "game/app/consentScript.h"
#include "game/app/homeScript.h"
#include "game/app/panelSwitch.h"
#include "game/app/privacy.h"
#include "game/app/selectionScene.h"
#include "game/app/sparkleGift.h"
#include "game/app/sparkleGift.h"
#include "game/app/testScene.h"
#include "game/app/teste.h"
#include "game/registerGame.h"

namespace game {

void registerApp(eng::TypeRegistry& types) {
    types.add<selectionScene, eng::Script>("selectionScene");
    types.add<LoadingScreen, eng::Script>("LoadingScreen");
    types.add<homeScript, eng::Script>("homeScript");
    types.add<activiyScript, eng::Script>("activiyScript");
    types.add<testScene, eng::Script>("testScene");
    types.add<teste, eng::Script>("teste");
    // VibrationManager does not derive from eng::Script and reflects only a static slot, so it
    // goes through addStatics instead of add.
    types.addStatics<VibrationManager>("VibrationManager");
    types.add<AdsHandler, eng::Script>("AdsHandler");
    // Declares no reflect of its own, as it has neither fields nor button methods to expose.
    types.add<RemoevBannerOnAwake, eng::Script>("RemoevBannerOnAwake");
    types.add<LocalAdsBanner, eng::Script>("LocalAdsBanner");
    types.add<RewardedVideoAdsSingle, eng::Script>("RewardedVideoAdsSingle");
    types.add<sparkleGift, eng::Script>("sparkleGift");
    types.add<consentScript, eng::Script>("consentScript");
    types.add<privacy, eng::Script>("privacy");
    types.add<panelSwitch, eng::Script>("panelSwitch");
}

}  // namespace game
