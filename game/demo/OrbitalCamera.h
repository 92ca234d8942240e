// OrbitalCamera: a camera that orbits a target. The mouse turns it (always, or while the
// hold-to-orbit key is held), the wheel zooms, and each step it eases a fraction of the way to
// its wanted place; it can follow a body in the physics step and shoot test spheres.
#pragma once

#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Reflect.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"

namespace game::demo {

class OrbitalCamera : public eng::Script {
  public:
    static void reflect(eng::Reflect<OrbitalCamera>& r);

    eng::Ref<eng::Transform> target;
    float distance = 5.0f;
    float xSpeed = 15.0f;
    float ySpeed = 100.0f;
    float yMinLimit = -20.0f;
    float yMaxLimit = 80.0f;
    float distanceMin = 0.5f;
    float distanceMax = 15.0f;
    float SmoothSpeed = 0.2f;
    bool UseInput = true;
    /// The hold-to-orbit key: a key name ("left shift") or a mouse button ("mouse 0" to "mouse 2").
    std::string MoveInput = "mouse 1";
    bool UsingRigidbody = false;
    bool AllowShooting = false;
    bool SmartZoom = false;
    float SmartZoomSpeedMultiplier = 0.2f;
    float x = 0.0f;  ///< yaw, degrees
    float y = 0.0f;  ///< pitch, degrees

    /// Seconds a shot sphere lives.
    static constexpr float kShotLife = 5.0f;

    static float ClampAngle(float angle, float min, float max);
    void SwitchTarget(eng::Ref<eng::Transform> t);

    void start() override;
    void fixedUpdate() override;
    void lateUpdate() override;

  private:
    bool moveHeld() const;
    void orbit(bool smartZoom);
    void shoot();
};

}  // namespace game::demo
