#include "game/activities/mask/maskScene.h"
#include "game/registerGame.h"

namespace game {

void registerMask(eng::TypeRegistry& types) {
    types.add<maskScene, eng::Script>("maskScene");
}

}  // namespace game
