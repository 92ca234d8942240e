/*
 * Enters the demo scripts in the type registry, each under a name spelled like its class and with
 * eng::Script as its base.
 */
#include "engine/core/Reflect.h"
#include "game/demo/BallController.h"
#include "game/demo/CarController.h"
#include "game/demo/CursorAdministration.h"
#include "game/demo/DamageZone.h"
#include "game/demo/FpsMovement.h"
#include "game/demo/OrbitalCamera.h"
#include "game/demo/ThirdPersonMovement.h"
#include "game/demo/TriggerContoller.h"
#include "game/registerGame.h"

namespace game {

void registerDemo(eng::TypeRegistry& types) {
    using namespace demo;
    // Dot_Truck goes in as a record, with no Script base, ahead of CarController, whose
    // VisualizeWheel takes one.
    types.addRecord<Dot_Truck>("Dot_Truck");
    types.add<BallController, eng::Script>("BallController");
    types.add<CarController, eng::Script>("CarController");
    types.add<FpsMovement, eng::Script>("FpsMovement");
    types.add<ThirdPersonMovement, eng::Script>("ThirdPersonMovement");
    types.add<CursorAdministration, eng::Script>("CursorAdministration");
    types.add<OrbitalCamera, eng::Script>("OrbitalCamera");
    types.add<TriggerContoller, eng::Script>("TriggerContoller");
    types.add<DamageZone, eng::Script>("DamageZone");
}

}  // namespace game
