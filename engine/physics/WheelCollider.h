// WheelCollider: one wheel of a vehicle, cast as a ray down from its object's position along
// the body's down axis. Put it on the Rigidbody's object or a child; the body's wheels make one
// vehicle. It is not a shape: ray casts and triggers do not see it.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace eng {

class Physics;
class TypeRegistry;

class WheelCollider final : public Component {
  public:
    glm::vec3 center{0.0f};             ///< local offset of the suspension top
    float radius = 0.5f;                ///< metres
    float suspensionDistance = 0.3f;    ///< metres of travel below the suspension top, above 0
    float suspensionStiffness = 20.0f;  ///< spring, per kilogram of body mass (1/s^2)
    float dampingCompression = 4.4f;    ///< damper while compressing (per kilogram, 1/s)
    float dampingRelaxation = 2.3f;     ///< damper while extending (per kilogram, 1/s)
    float frictionSlip = 10.5f;  ///< grip: friction force over suspension force before sliding
    float rollInfluence = 0.1f;  ///< 0..1: how much side forces may roll the body
    float steerAngle = 0.0f;     ///< degrees about the body's up axis; positive turns right
    float motorTorque = 0.0f;    ///< newton metres; positive drives toward the body's +Z
    float brakeTorque = 0.0f;    ///< newton metres, 0 or above

    /// World position of the wheel's centre and its rotation (steer and spin included). Before
    /// the wheel is part of a driving vehicle, the pose of its transform.
    void getWorldPose(glm::vec3& position, glm::quat& rotation) const;
    /// Touching the ground at the last step.
    bool isGrounded() const;
    /// Turns per minute at the last step, signed (positive rolling forward).
    float rpm() const;

    void onEnable() override;
    void onDisable() override;

  private:
    friend class Physics;
    Physics* physics_ = nullptr;
};

}  // namespace eng
