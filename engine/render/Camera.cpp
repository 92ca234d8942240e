#include "engine/render/Camera.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/EnabledList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace eng {

Camera* Camera::main(const Runtime& runtime) {
    // Called for every screen ray and every frame drawn: the enabled list saves a walk of the
    // tree, and only a scene with several tagged cameras pays for ordering them.
    Camera* first = nullptr;
    for (Camera* camera : EnabledList<Camera>::of(runtime).items()) {
        if (!camera->gameObject().compareTag("MainCamera")) continue;
        if (!first || comesBefore(*camera, *first)) first = camera;
    }
    return first;
}

void Camera::onEnable() {
    EnabledList<Camera>::of(runtime()).add(*this);
}

void Camera::onDisable() {
    EnabledList<Camera>::of(runtime()).remove(*this);
}

void Light::onEnable() {
    EnabledList<Light>::of(runtime()).add(*this);
}

void Light::onDisable() {
    EnabledList<Light>::of(runtime()).remove(*this);
}

float Camera::aspect() const {
    const glm::vec2 s = runtime().screenSize();
    return s.y > 0 ? s.x / s.y : 1.0f;
}

glm::mat4 Camera::viewMatrix() const {
    // Position and rotation only: a scaled camera object must not squash the view.
    const Transform& t = transform();
    const glm::mat4 world =
        glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(world);
}

glm::mat4 Camera::projectionMatrix() const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

Ray Camera::screenPointToRay(glm::vec2 px) const {
    const glm::vec2 s = runtime().screenSize();
    const glm::vec2 ndc = px / s * 2.0f - 1.0f;
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const glm::vec3 local(ndc.x * tanHalf * aspect(), ndc.y * tanHalf, 1.0f);
    const Transform& t = transform();
    Ray ray;
    ray.direction = glm::normalize(t.rotation() * local);
    ray.origin = t.position() + t.rotation() * (local * nearClipPlane);
    return ray;
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
    const Transform& t = transform();
    const glm::vec3 local = glm::inverse(t.rotation()) * (world - t.position());
    const glm::vec2 s = runtime().screenSize();
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // Points on the camera plane have no image; keep them finite and far off screen.
    const float z = std::abs(local.z) < 1e-6f ? (local.z < 0 ? -1e-6f : 1e-6f) : local.z;
    const glm::vec2 ndc(local.x / (z * tanHalf * aspect()), local.y / (z * tanHalf));
    return {(ndc * 0.5f + 0.5f) * s, local.z};
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3& screen) const {
    const glm::vec2 s = runtime().screenSize();
    const glm::vec2 ndc = glm::vec2(screen) / s * 2.0f - 1.0f;
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const glm::vec3 local(ndc.x * tanHalf * aspect() * screen.z, ndc.y * tanHalf * screen.z,
                          screen.z);
    return transform().position() + transform().rotation() * local;
}

}  // namespace eng
