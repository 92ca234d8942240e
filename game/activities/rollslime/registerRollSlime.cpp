#include "engine/core/Reflect.h"
#include "engine/core/Script.h"
#include "game/activities/rollslime/rollSlime.h"
#include "game/registerGame.h"

namespace game {

void registerRollSlime(eng::TypeRegistry& types) {
    types.add<rollSlime, eng::Script>("rollSlime")
        .field("slimeMat", &rollSlime::slimeMat)
        .field("slimeColor", &rollSlime::slimeColor)
        .field("slimeObj", &rollSlime::slimeObj)
        .field("objVal", &rollSlime::objVal)
        .field("colorPanel", &rollSlime::colorPanel)
        .field("slimeS", &rollSlime::slimeS)
        .method("selectColor", &rollSlime::selectColor)
        .routine("playBlend", &rollSlime::playBlend);
}

}  // namespace game
