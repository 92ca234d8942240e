#include "game/registerGame.h"

namespace game {

void registerGame(eng::TypeRegistry& types) {
    registerApp(types);
    registerActivitiesShared(types);
    registerRollSlime(types);
    registerFruitSlime(types);
    registerMacaron(types);
    registerCreamGame(types);  // the donut activity hosts the cream machine
    registerDonut(types);
    registerMask(types);
    registerDemo(types);
}

}  // namespace game
