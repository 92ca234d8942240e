// CarController: the demo truck. Each frame the throttle and steering axes drive and steer the
// wheel pairs that are set to, "Jump" brakes every pair, and the visible wheels are laid on the
// physics wheels.
#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflect.h"
#include "engine/core/Script.h"
#include "engine/physics/WheelCollider.h"

namespace game::demo {

/// One pair of wheels of the truck.
struct Dot_Truck {
    static void reflect(eng::Reflect<Dot_Truck>& r);

    eng::Ref<eng::WheelCollider> leftWheel;
    eng::Ref<eng::WheelCollider> rightWheel;
    eng::Ref<eng::GameObject> leftWheelMesh;
    eng::Ref<eng::GameObject> rightWheelMesh;
    bool motor = false;        ///< driven
    bool steering = false;     ///< steers
    bool reverseTurn = false;  ///< steers the other way (rear steering)
};

class CarController : public eng::Script {
  public:
    static void reflect(eng::Reflect<CarController>& r);

    std::vector<Dot_Truck> truck_Infos;
    float maxMotorTorque = 0.0f;    ///< drive torque at full throttle; also the brake torque
    float maxSteeringAngle = 0.0f;  ///< degrees at full lock

    void update() override;
    /// Lays the pair's visible wheels on its physics wheels.
    void VisualizeWheel(const Dot_Truck& wheelPair);

  private:
    /// Lays one pair; `pair` is its place in truck_Infos (-1 for a pair from elsewhere), so a
    /// missing wheel is said once for each pair of the list.
    void lay(const Dot_Truck& wheelPair, int pair);
    bool place(const eng::Ref<eng::WheelCollider>& wheel, const eng::Ref<eng::GameObject>& mesh);
    std::vector<bool> told_;  ///< per pair: its missing parts said
};

}  // namespace game::demo
