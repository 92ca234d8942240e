/*
 * Adds the mask activity's scripts to the type registry as eng::Script types, each under a string
 * equal to its class name.
 */
#include "game/activities/mask/VelkDownBlend.h"
#include "game/activities/mask/characterScript.h"
#include "game/activities/mask/hitmortar.h"
#include "game/activities/mask/maskScene.h"
#include "game/registerGame.h"

namespace game {

void registerMask(eng::TypeRegistry& types) {
    types.add<maskScene, eng::Script>("maskScene");
    types.add<hitmortar, eng::Script>("hitmortar");
    types.add<characterScript, eng::Script>("characterScript");
    types.add<VelkDownBlend, eng::Script>("VelkDownBlend");
}

}  // namespace game
