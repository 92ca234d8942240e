// ManualTranslate: moves its object by a finger's movement on the screen, along two axes the
// scene chooses (a needle pushed across a cushion, a cap slid along a rail), whatever the
// object's depth.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Reflect.h"
#include "engine/render/Camera.h"
#include "kits/gestures/Gestures.h"

namespace kits::gestures {

class ManualTranslate final : public FingerMover {
  public:
    static void reflect(eng::Reflect<ManualTranslate>& r);

    /// Where the axes are measured: world axes, the parent's axes (the local position moves),
    /// or the camera's (right, up, forward).
    enum class Space { World, Local, Camera };
    friend eng::EnumNames<Space> enumNames(Space) {
        return {{Space::World, "world"}, {Space::Local, "local"}, {Space::Camera, "camera"}};
    }
    Space space = Space::Camera;
    glm::vec3 axisX{1.0f, 0.0f, 0.0f};  ///< the move for a finger moving right, per unit below
    glm::vec3 axisY{0.0f, 1.0f, 0.0f};  ///< the move for a finger moving up
    /// Units moved along an axis when the finger crosses the screen's whole height.
    float unitsPerScreen = 1.0f;
    /// The camera whose axes `camera` space uses; null: the main camera.
    eng::Ref<eng::Camera> camera;

  private:
    bool grab(const Finger& f, bool landedNow) override;
    void follow(const Finger& f) override;
    const eng::Camera* view();

    bool saidNoCamera_ = false;
};

}  // namespace kits::gestures
