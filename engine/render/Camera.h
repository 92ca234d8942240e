// Camera: a perspective view over the runtime's virtual screen. Looks along its +Z with +Y up
// (left-handed); screen points are pixels with the origin at the bottom-left.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ray.h"
#include "engine/core/Reflect.h"
#include "engine/core/Value.h"

namespace eng {

class Runtime;

class Camera : public Component {
  public:
    float fieldOfView = 60.0f;     ///< vertical, degrees, 1..179
    float nearClipPlane = 0.3f;    ///< units, above 0
    float farClipPlane = 1000.0f;  ///< units, beyond near
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    int depth = 0;  ///< draw order among cameras: higher draws later (on top)

    /// The first enabled camera on an active object tagged "MainCamera", or null.
    static Camera* main(const Runtime& runtime);

    /// Width over height of the runtime's screen.
    float aspect() const;
    /// World to camera space: +Z ahead, +X right, +Y up.
    glm::mat4 viewMatrix() const;
    /// Left-handed perspective into GL clip space (-1..1 depth).
    glm::mat4 projectionMatrix() const;

    /// The ray from the near plane through pixel `px` (origin bottom-left).
    Ray screenPointToRay(glm::vec2 px) const;
    /// Pixel position of a world point in x, y; z is its distance ahead of the camera along
    /// its forward axis (negative behind it).
    glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
    /// The world point at pixel (x, y) and `z` units ahead of the camera.
    glm::vec3 screenToWorldPoint(const glm::vec3& screen) const;

    void onEnable() override;
    void onDisable() override;
};

/// A light for the renderer to shade with.
class Light : public Component {
  public:
    enum class Type { Directional, Point };
    friend EnumNames<Type> enumNames(Type) {
        return {{Type::Directional, "directional"}, {Type::Point, "point"}};
    }
    Type type = Type::Directional;  ///< directional shines along the object's +Z
    Color color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;  ///< 0..8
    float range = 10.0f;     ///< point lights: units of reach

    void onEnable() override;
    void onDisable() override;
};

}  // namespace eng
