/*
 * Keeps a yaw, a pitch and a distance, and derives the camera's wanted pose around the target from
 * them. start supplies a missing target and reads the angles from the current rotation; after that
 * orbit runs either in lateUpdate or in fixedUpdate, as UsingRigidbody says. Each orbit takes
 * input, limits the values and moves the camera part of the way, so a new target or distance is
 * approached gradually.
 */
#include "game/demo/OrbitalCamera.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/objects/Primitives.h"
#include "engine/physics/Rigidbody.h"

namespace game::demo {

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

namespace {

constexpr float kSmartMin = 1.1f;
constexpr float kSmartMax = 5.0f;
constexpr float kShotForce = 1000.0f;

/// Degrees in -180..180: Euler angles read back in 0..360 would turn a view tilted 10° up
/// into a pitch of 350, which the pitch limits would then snap.
float signedAngle(float degrees) {
    return degrees > 180.0f ? degrees - 360.0f : degrees;
}

}  // namespace

// Takes off at most one full turn before limiting: with limits -20 and 80, 370 becomes 10, while
// 725 becomes 365 and ends at 80. min must not exceed max, as std::clamp requires.
float OrbitalCamera::ClampAngle(float angle, float min, float max) {
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return std::clamp(angle, min, max);
}

// Yaw, pitch and distance are kept, so the camera eases over to the same view of the new target.
// An empty target stops the orbiting.
void OrbitalCamera::SwitchTarget(eng::Ref<eng::Transform> t) {
    target = t;
}

void OrbitalCamera::start() {
    // A target already set wins; otherwise an object named "Center_Camera" is used, and failing
    // that a new one is made.
    if (!target) {
        eng::GameObject* centre = runtime().find("Center_Camera");
        if (!centre) centre = &runtime().createObject("CamCenter");
        target = &centre->transform();
    }
    const glm::vec3 angles = transform().eulerAngles();
    // Starting from the present rotation avoids a swing on the first orbit; it replaces any x and
    // y set before.
    x = signedAngle(angles.y);
    y = signedAngle(angles.x);
}

void OrbitalCamera::lateUpdate() {
    if (AllowShooting && input().getKeyDown("space")) shoot();
    if (!UsingRigidbody && target) orbit(SmartZoom);
}

void OrbitalCamera::fixedUpdate() {
    // Smart zoom is off in the physics step, whatever SmartZoom says.
    if (UsingRigidbody && target) orbit(false);
}

bool OrbitalCamera::moveHeld() const {
    // "mouse 0" to "mouse 2" name the pointer's buttons; anything else is a key.
    if (MoveInput.size() == 7 && MoveInput.rfind("mouse ", 0) == 0 && MoveInput[6] >= '0' &&
        MoveInput[6] <= '2') {
        // Subtracting '0' turns the digit into a button number, so "mouse 1" asks for button 1.
        return input().getMouseButton(MoveInput[6] - '0');
    }
    return input().getKey(MoveInput);
}

void OrbitalCamera::orbit(bool smartZoom) {
    if (!UseInput || moveHeld()) {
        // Yaw also scales with distance: at the defaults one unit of axis turns 15 * 5 * 0.02 =
        // 1.5 degrees, against 2 for pitch.
        x += input().getAxis("Mouse X") * xSpeed * distance * 0.02f;
        y -= input().getAxis("Mouse Y") * ySpeed * 0.02f;
    }
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    const glm::quat wantedRotation = eng::eulerToQuat({y, x, 0.0f});

    const float scroll = input().getAxis("Mouse ScrollWheel");
    eng::Transform& self = transform();
    if (smartZoom) {
        // Faster the farther out, with fixed bounds of its own.
        if (scroll != 0.0f) {
            const float d = glm::distance(self.position(), target->position());
            // The step grows with the cube of the real separation d: for scroll 0.1 and multiplier
            // 0.2 it is 0.16 at d = 2 and 1.28 at d = 4.
            distance = std::clamp(distance - scroll * d * d * d * SmartZoomSpeedMultiplier,
                                  kSmartMin, kSmartMax);
        }
    } else {
        // Runs without scroll too, so a distance set outside the limits is pulled in at once.
        distance = std::clamp(distance - 5.0f * scroll, distanceMin, distanceMax);
    }
    const glm::vec3 wanted = target->position() + wantedRotation * glm::vec3(0.0f, 0.0f, -distance);
    // The limit keeps the easing from overshooting. At 0.2 a gap of 10 shrinks to 8, then 6.4.
    const float k = std::clamp(SmoothSpeed, 0.0f, 1.0f);
    self.setRotation(glm::slerp(self.rotation(), wantedRotation, k));
    self.setPosition(self.position() + (wanted - self.position()) * k);
}

void OrbitalCamera::shoot() {
    eng::GameObject& ball = eng::createPrimitive(runtime(), eng::PrimitiveType::Sphere);
    eng::Transform& self = transform();
    // Starts one unit ahead of the camera, along the line of fire.
    ball.transform().setPosition(self.position() + self.forward());
    ball.transform().setLocalScale(ball.transform().localScale() / 6.0f);
    auto& body = ball.addComponent<eng::Rigidbody>();
    body.addForce(self.forward() * kShotForce);
    runtime().destroy(ball, kShotLife);
}

}  // namespace game::demo
