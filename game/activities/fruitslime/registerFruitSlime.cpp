/*
 * Registers fruitSlime with the type registry under that name, with eng::Script as its base.
 */
#include "engine/core/Reflect.h"
#include "engine/core/Script.h"
#include "game/activities/fruitslime/fruitSlime.h"
#include "game/registerGame.h"

namespace game {

void registerFruitSlime(eng::TypeRegistry& types) {
    types.add<fruitSlime, eng::Script>("fruitSlime");
}

}  // namespace game
