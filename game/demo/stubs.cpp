// Reflection of the demo scripts; their steps follow.
#include "engine/core/Reflect.h"
#include "game/demo/BallController.h"
#include "game/demo/CarController.h"
#include "game/demo/CursorAdministration.h"
#include "game/demo/DamageZone.h"
#include "game/demo/FpsMovement.h"
#include "game/demo/OrbitalCamera.h"
#include "game/demo/ThirdPersonMovement.h"
#include "game/demo/TriggerContoller.h"

namespace game::demo {

// The reflected name is a string separate from the member pointer, so renaming the member in C++
// does not change the name the registry knows.
void BallController::reflect(eng::Reflect<BallController>& r) {
    r.field("rigid", &BallController::rigid).field("speed", &BallController::speed);
}
void BallController::update() {}

// Dot_Truck describes its fields in the same way as the scripts, though registerDemo adds it
// through addRecord and not as a Script.
void Dot_Truck::reflect(eng::Reflect<Dot_Truck>& r) {
    r.field("leftWheel", &Dot_Truck::leftWheel)
        .field("rightWheel", &Dot_Truck::rightWheel)
        .field("leftWheelMesh", &Dot_Truck::leftWheelMesh)
        .field("rightWheelMesh", &Dot_Truck::rightWheelMesh)
        .field("motor", &Dot_Truck::motor)
        .field("steering", &Dot_Truck::steering)
        .field("reverseTurn", &Dot_Truck::reverseTurn);
}
// The truck's wheels and switches are not listed here: they belong to Dot_Truck, which has its own
// reflect().
void CarController::reflect(eng::Reflect<CarController>& r) {
    r.field("truck_Infos", &CarController::truck_Infos)
        .field("maxMotorTorque", &CarController::maxMotorTorque)
        .field("maxSteeringAngle", &CarController::maxSteeringAngle);
}
void CarController::update() {}
void CarController::VisualizeWheel(const Dot_Truck&) {}

void FpsMovement::reflect(eng::Reflect<FpsMovement>& r) {
    r.field("speed", &FpsMovement::speed)
        .field("moveDirection", &FpsMovement::moveDirection)
        .field("fly", &FpsMovement::fly);
}
void FpsMovement::start() {}
void FpsMovement::update() {}

// The public members are all listed, even anim, which the header says is taken at start. The
// private told_ and toldNoCamera_ are left out, so they remain internal to the instance.
void ThirdPersonMovement::reflect(eng::Reflect<ThirdPersonMovement>& r) {
    r.field("mainCamera", &ThirdPersonMovement::mainCamera)
        .field("speed", &ThirdPersonMovement::speed)
        .field("moveDirection", &ThirdPersonMovement::moveDirection)
        .field("WalkingAnim", &ThirdPersonMovement::WalkingAnim)
        .field("IdleAnim", &ThirdPersonMovement::IdleAnim)
        .field("anim", &ThirdPersonMovement::anim);
}
void ThirdPersonMovement::start() {}
void ThirdPersonMovement::update() {}

void CursorAdministration::reflect(eng::Reflect<CursorAdministration>& r) {
    r.field("Visibility", &CursorAdministration::Visibility)
        .field("Locked", &CursorAdministration::Locked);
}
void CursorAdministration::update() {}

// Besides its fields this type reflects a method, SwitchTarget, so the name and signature of that
// function are part of what the registry sees, just as the field names are.
void OrbitalCamera::reflect(eng::Reflect<OrbitalCamera>& r) {
    using O = OrbitalCamera;
    r.field("target", &O::target)
        .field("distance", &O::distance)
        .field("xSpeed", &O::xSpeed)
        .field("ySpeed", &O::ySpeed)
        .field("yMinLimit", &O::yMinLimit)
        .field("yMaxLimit", &O::yMaxLimit)
        .field("distanceMin", &O::distanceMin)
        .field("distanceMax", &O::distanceMax)
        .field("SmoothSpeed", &O::SmoothSpeed)
        .field("UseInput", &O::UseInput)
        .field("MoveInput", &O::MoveInput)
        .field("UsingRigidbody", &O::UsingRigidbody)
        .field("AllowShooting", &O::AllowShooting)
        .field("SmartZoom", &O::SmartZoom)
        .field("SmartZoomSpeedMultiplier", &O::SmartZoomSpeedMultiplier)
        .field("x", &O::x)
        .field("y", &O::y)
        .method("SwitchTarget", &O::SwitchTarget);
}
float OrbitalCamera::ClampAngle(float angle, float, float) {
    return angle;
}
// Overwrites the same member that is reflected as "target", so the value set through the field
// lasts only until the first call.
void OrbitalCamera::SwitchTarget(eng::Ref<eng::Transform> t) {
    target = t;
}
void OrbitalCamera::start() {}
void OrbitalCamera::fixedUpdate() {}
void OrbitalCamera::lateUpdate() {}

// Only the five zone flags are reflected. kRestart and kRepairSpeed are compile-time constants
// shared by all zones, so they cannot be tuned for a single one, and told_ is private run-time
// state.
void TriggerContoller::reflect(eng::Reflect<TriggerContoller>& r) {
    using T = TriggerContoller;
    r.field("Trigger_Text1", &T::Trigger_Text1)
        .field("Trigger_Text2", &T::Trigger_Text2)
        .field("Trigger_Text3", &T::Trigger_Text3)
        .field("Trigger_Text4_End", &T::Trigger_Text4_End)
        .field("Trigger_Repair", &T::Trigger_Repair);
}
void TriggerContoller::onTriggerStay(eng::Collider&) {}
void TriggerContoller::onTriggerExit(eng::Collider&) {}

// The type has no fields to offer, but registerDemo still adds it by name like the other scripts.
void DamageZone::reflect(eng::Reflect<DamageZone>&) {}
void DamageZone::onTriggerEnter(eng::Collider&) {}

}  // namespace game::demo
