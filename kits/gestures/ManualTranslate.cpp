/*
 * Moves its object by the finger's step since the frame before, along two configurable axes read
 * in world, local or camera space. No grab point is kept, so the object need not stay under the
 * finger. Gestures calls grab until it succeeds, then follow in that same frame and each later one
 * while the finger is held.
 */
#include "kits/gestures/ManualTranslate.h"

#include <cmath>
#include <glm/vec2.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

namespace kits::gestures {

void ManualTranslate::reflect(eng::Reflect<ManualTranslate>& r) {
    r.field("space", &ManualTranslate::space)
        .field("axisX", &ManualTranslate::axisX)
        .field("axisY", &ManualTranslate::axisY)
        .field("unitsPerScreen", &ManualTranslate::unitsPerScreen)
        .field("camera", &ManualTranslate::camera);
}

const eng::Camera* ManualTranslate::view() {
    const eng::Camera* c = camera ? camera.get() : eng::Camera::main(runtime());
    if (!c && !saidNoCamera_) {
        saidNoCamera_ = true;
        runtime().log().error("ManualTranslate " + gameObject().path() +
                              ": no camera for camera space");
    }
    return c;
}

// Only camera space can refuse; moveDrags then asks again next frame, hence the once-only error in
// view.
bool ManualTranslate::grab(const Finger&, bool) {
    return space != Space::Camera || view() != nullptr;
}

void ManualTranslate::follow(const Finger& f) {
    const glm::vec2 d = f.position - f.previous;
    const float height = runtime().screenSize().y;
    if ((d.x == 0.0f && d.y == 0.0f) || !(height > 0.0f)) return;
    // Both axes divide by the height, so equal pixel steps weigh the same: 50 pixels at height
    // 1000 with unitsPerScreen 10 gives 0.5 times the axis.
    const glm::vec3 move = (axisX * d.x + axisY * d.y) * (unitsPerScreen / height);
    if (!std::isfinite(move.x) || !std::isfinite(move.y) || !std::isfinite(move.z)) return;
    eng::Transform& t = transform();
    switch (space) {
        case Space::World:
            t.setPosition(t.position() + move);
            break;
        case Space::Local:
            t.setLocalPosition(t.localPosition() + move);
            break;
        case Space::Camera: {
            const eng::Camera* cam = view();
            if (!cam) return;
            t.setPosition(t.position() + cam->transform().rotation() * move);
            break;
        }
    }
    constrain();
}

}  // namespace kits::gestures
