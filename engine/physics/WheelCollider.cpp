// Wheel settings; the world reads them before every step.
#include "engine/physics/WheelCollider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Physics.h"

namespace eng {

void WheelCollider::onEnable() {
    // Without a Physics module the wheel stays unregistered, and the queries below fall back to
    // defaults.
    if (Physics* world = runtime().findModule<Physics>()) world->addWheel(*this);
}

void WheelCollider::onDisable() {
    // Goes through the stored pointer, not a new module lookup, so a wheel with no world skips
    // removal.
    if (physics_) physics_->removeWheel(*this);
}

void WheelCollider::getWorldPose(glm::vec3& position, glm::quat& rotation) const {
    if (physics_ && physics_->wheelPose(*this, position, rotation)) return;
    // Reached with no world or when wheelPose returns false; steerAngle is not applied here.
    position = transform().transformPoint(center);
    rotation = transform().rotation();
}

bool WheelCollider::isGrounded() const {
    return physics_ && physics_->wheelGrounded(*this);
}

float WheelCollider::rpm() const {
    // Zero can also mean no world, not just a wheel standing still.
    return physics_ ? physics_->wheelRpm(*this) : 0.0f;
}

}  // namespace eng
