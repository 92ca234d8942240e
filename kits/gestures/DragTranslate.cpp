#include "kits/gestures/DragTranslate.h"

#include <cmath>
#include <glm/vec2.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

namespace kits::gestures {

namespace {

bool isFinite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

void DragTranslate::reflect(eng::Reflect<DragTranslate>& r) {
    r.field("camera", &DragTranslate::camera).readOnly("grabOffset", &DragTranslate::grabOffset);
}

const eng::Camera* DragTranslate::view() {
    const eng::Camera* c = camera ? camera.get() : eng::Camera::main(runtime());
    if (!c && !saidNoCamera_) {
        saidNoCamera_ = true;
        runtime().log().error("DragTranslate " + gameObject().path() + ": no camera to drag with");
    }
    return c;
}

bool DragTranslate::grab(const Finger& f, bool landedNow) {
    const eng::Camera* cam = view();
    if (!cam) return false;
    const glm::vec3 p = transform().position();
    glm::vec3 point = f.landPoint;
    if (!landedNow) {
        // Taken over mid-touch (switched on under a finger already down): the point under the
        // finger's last position at the object's own depth, so this frame's move still counts.
        const float depth = cam->worldToScreenPoint(p).z;
        if (!(depth > 0.0f)) return false;  // behind the camera: nothing under the finger
        point = cam->screenToWorldPoint(glm::vec3(f.previous, depth));
    }
    if (!isFinite(point)) return false;
    grabOffset_ = point - p;
    return true;
}

void DragTranslate::follow(const Finger& f) {
    const eng::Camera* cam = view();
    if (!cam) return;
    // The grabbed point's depth is measured again each frame, so a camera that moves keeps it.
    const glm::vec3 grabbed = transform().position() + grabOffset_;
    const float depth = cam->worldToScreenPoint(grabbed).z;
    if (!(depth > 0.0f)) return;
    const glm::vec3 to = cam->screenToWorldPoint(glm::vec3(f.position, depth)) - grabOffset_;
    if (!isFinite(to)) return;
    transform().setPosition(to);
    constrain();
}

}  // namespace kits::gestures
