#include "game/registerGame.h"

namespace game {

void registerGame(eng::TypeRegistry& types) {
    registerApp(types);
    registerActivitiesShared(types);
    registerRollSlime(types);
}

}  // namespace game
