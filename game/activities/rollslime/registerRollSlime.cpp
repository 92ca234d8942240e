/*
 * Adds rollSlime to the type registry as an eng::Script under that name.
 */
#include "engine/core/Reflect.h"
#include "engine/core/Script.h"
#include "game/activities/rollslime/rollSlime.h"
#include "game/registerGame.h"

namespace game {

void registerRollSlime(eng::TypeRegistry& types) {
    types.add<rollSlime, eng::Script>("rollSlime");
}

}  // namespace game
