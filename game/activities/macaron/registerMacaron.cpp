/*
 * Adds macaronSlime to the type registry, under that name, as a Script.
 */
#include "game/activities/macaron/macaronSlime.h"
#include "game/registerGame.h"

namespace game {

void registerMacaron(eng::TypeRegistry& types) {
    types.add<macaronSlime, eng::Script>("macaronSlime");
}

}  // namespace game
