// DragTranslate: moves its object with a finger so that the point grabbed stays under the
// finger at that point's depth from the camera (a tool picked up and slid over the slime).
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Reflect.h"
#include "engine/render/Camera.h"
#include "kits/gestures/Gestures.h"

namespace kits::gestures {

class DragTranslate final : public FingerMover {
  public:
    static void reflect(eng::Reflect<DragTranslate>& r);

    /// The camera the finger looks through; null: the main camera.
    eng::Ref<eng::Camera> camera;

    /// World offset from the object's position to the point grabbed, set at the grab.
    const glm::vec3& grabOffset() const { return grabOffset_; }

  private:
    bool grab(const Finger& f, bool landedNow) override;
    void follow(const Finger& f) override;
    const eng::Camera* view();

    glm::vec3 grabOffset_{0.0f};
    bool saidNoCamera_ = false;
};

}  // namespace kits::gestures
