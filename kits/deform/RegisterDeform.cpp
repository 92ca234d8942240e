/*
 * Ties three component classes to the names the type registry knows them by, each with
 * eng::Component as its base and none depending on another.
 */
#include "kits/deform/RegisterDeform.h"

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "kits/deform/MeshColliderRefresher.h"
#include "kits/deform/MeshDamage.h"
#include "kits/deform/SlimeDeformer.h"

namespace kits::deform {

void registerDeform(eng::TypeRegistry& types) {
    types.add<SlimeDeformer, eng::Component>("SlimeDeformer");
    types.add<MeshDamage, eng::Component>("MeshDamage");
    types.add<MeshColliderRefresher, eng::Component>("MeshColliderRefresher");
}

}  // namespace kits::deform
