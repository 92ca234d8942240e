/*
 * Adds the shared activity scripts to the type registry, each with eng::Script as its base and its
 * class name as the string. SceneParts and popPiece have no entry because they are plain helpers,
 * not scripts. A new shared script needs both its include and its line here.
 */
#include "engine/core/Reflect.h"
#include "engine/core/Script.h"
#include "game/activities/shared/BlendTracker.h"
#include "game/activities/shared/MeshDeformerInputSlime.h"
#include "game/activities/shared/MeshDeformerSlime.h"
#include "game/activities/shared/SelectColor.h"
#include "game/activities/shared/ToolDragger.h"
#include "game/activities/shared/colorScript.h"
#include "game/activities/shared/destroyObj.h"
#include "game/activities/shared/hitColl.h"
#include "game/activities/shared/needleHit.h"
#include "game/registerGame.h"

namespace game {

void registerActivitiesShared(eng::TypeRegistry& types) {
    // Nothing ties the string to the template argument at compile time, so a renamed class needs
    // both changed.
    types.add<SelectColor, eng::Script>("SelectColor");
    types.add<colorScript, eng::Script>("colorScript");
    types.add<needleHit, eng::Script>("needleHit");
    types.add<hitColl, eng::Script>("hitColl");
    types.add<destroyObj, eng::Script>("destroyObj");
    types.add<ToolDragger, eng::Script>("ToolDragger");
    types.add<BlendTracker, eng::Script>("BlendTracker");
    types.add<MeshDeformerSlime, eng::Script>("MeshDeformerSlime");
    types.add<MeshDeformerInputSlime, eng::Script>("MeshDeformerInputSlime");
}

}  // namespace game
