#include "engine/core/Reflect.h"
#include "engine/core/Script.h"
#include "game/activities/shared/SelectColor.h"
#include "game/activities/shared/colorScript.h"
#include "game/registerGame.h"

namespace game {

void registerActivitiesShared(eng::TypeRegistry& types) {
    types.add<SelectColor, eng::Script>("SelectColor")
        .field("Obj", &SelectColor::Obj)
        .field("selectionPanel", &SelectColor::selectionPanel)
        .staticField("colorVal", &SelectColor::colorVal)
        .method("selectClr", &SelectColor::selectClr);
    types.add<colorScript, eng::Script>("colorScript")
        .field("slimeMat", &colorScript::slimeMat)
        .field("slime", &colorScript::slime);
}

}  // namespace game
