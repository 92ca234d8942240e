/*
 * Turns three input axes into wheel torques and angles, then copies the simulated wheel poses to
 * the visible meshes. update works out one drive and one brake value for the whole truck, applies
 * them pair by pair, and calls lay for each pair. lay relies on place to move a mesh and reports a
 * pair whose parts are missing, using told_ to stay quiet on later frames.
 */
#include "game/demo/CarController.h"

#include <cmath>
#include <string>

namespace game::demo {

void Dot_Truck::reflect(eng::Reflect<Dot_Truck>& r) {
    r.field("leftWheel", &Dot_Truck::leftWheel)
        .field("rightWheel", &Dot_Truck::rightWheel)
        .field("leftWheelMesh", &Dot_Truck::leftWheelMesh)
        .field("rightWheelMesh", &Dot_Truck::rightWheelMesh)
        .field("motor", &Dot_Truck::motor)
        .field("steering", &Dot_Truck::steering)
        .field("reverseTurn", &Dot_Truck::reverseTurn);
}

void CarController::reflect(eng::Reflect<CarController>& r) {
    r.field("truck_Infos", &CarController::truck_Infos)
        .field("maxMotorTorque", &CarController::maxMotorTorque)
        .field("maxSteeringAngle", &CarController::maxSteeringAngle);
}

void CarController::update() {
    const float v = input().getAxis("Vertical");
    const float h = input().getAxis("Horizontal");
    const bool braking = std::abs(input().getAxis("Jump")) > 0.001f;
    // Braking cuts the drive whatever the throttle. With maxMotorTorque 400 and v 0.5 the drive is
    // 200 and the brake 0; with Jump held they are 0 and 400.
    const float drive = braking ? 0.0f : maxMotorTorque * v;
    const float brake = braking ? maxMotorTorque : 0.0f;
    // Must come before the loop, since lay indexes told_ by pair; added pairs start as not yet
    // reported.
    told_.resize(truck_Infos.size(), false);
    for (std::size_t i = 0; i < truck_Infos.size(); ++i) {
        const Dot_Truck& pair = truck_Infos[i];
        for (eng::WheelCollider* wheel : {pair.leftWheel.get(), pair.rightWheel.get()}) {
            if (!wheel) continue;  // said by lay()
            if (pair.steering) {
                // At 30 degrees and h 0.5 a plain pair turns to 15 and a reversed one to -15.
                wheel->steerAngle = maxSteeringAngle * h * (pair.reverseTurn ? -1.0f : 1.0f);
            }
            if (pair.motor) wheel->motorTorque = drive;
            wheel->brakeTorque = brake;  // every pair brakes
        }
        lay(pair, static_cast<int>(i));
    }
}

void CarController::VisualizeWheel(const Dot_Truck& wheelPair) {
    lay(wheelPair, -1);
}

// Both sides are placed before any report, so one missing wheel does not hold back the other. A
// pair of -1 has no slot in told_ and is reported on each call.
void CarController::lay(const Dot_Truck& wheelPair, int pair) {
    const bool left = place(wheelPair.leftWheel, wheelPair.leftWheelMesh);
    const bool right = place(wheelPair.rightWheel, wheelPair.rightWheelMesh);
    if (left && right) return;
    if (pair >= 0) {
        if (told_[static_cast<std::size_t>(pair)]) return;
        told_[static_cast<std::size_t>(pair)] = true;
    }
    std::string line = "CarController: wheel pair ";
    line += pair >= 0 ? std::to_string(pair) : std::string("(not in truck_Infos)");
    line += " has no ";
    // One side is named per report, the left first when both are missing.
    const bool leftMissing = !left;
    line += leftMissing ? "left" : "right";
    const bool noCollider = leftMissing ? !wheelPair.leftWheel : !wheelPair.rightWheel;
    line += noCollider ? " wheel" : " wheel mesh";
    line += "; that wheel is skipped";
    log().error(line);
}

bool CarController::place(const eng::Ref<eng::WheelCollider>& wheel,
                          const eng::Ref<eng::GameObject>& mesh) {
    if (!wheel || !mesh) return false;
    glm::vec3 position;
    glm::quat rotation;
    wheel->getWorldPose(position, rotation);
    mesh->transform().setPosition(position);
    mesh->transform().setRotation(rotation);
    return true;
}

}  // namespace game::demo
