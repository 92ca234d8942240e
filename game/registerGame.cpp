#include "game/registerGame.h"

namespace game {

void registerGame(eng::TypeRegistry& types) {
    registerApp(types);
    registerActivitiesShared(types);
    registerRollSlime(types);
    registerFruitSlime(types);
    registerMacaron(types);
    registerDonut(types);
    registerMask(types);
}

}  // namespace game
