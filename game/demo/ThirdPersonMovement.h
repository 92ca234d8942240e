// ThirdPersonMovement: a walker that goes forward on the "Vertical" axis, turning towards where
// the camera looks, with its walk clip while it moves and its idle clip while it stands.
#pragma once

#include <glm/vec3.hpp>
#include <memory>

#include "engine/anim/Animation.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflect.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"

namespace game::demo {

class ThirdPersonMovement : public eng::Script {
  public:
    static void reflect(eng::Reflect<ThirdPersonMovement>& r);

    eng::Ref<eng::Transform> mainCamera;
    float speed = 6.0f;
    glm::vec3 moveDirection{0.0f};
    std::shared_ptr<eng::AnimationClip> WalkingAnim;
    std::shared_ptr<eng::AnimationClip> IdleAnim;
    /// Child 0's animation, taken at start.
    eng::Ref<eng::Animation> anim;

    void start() override;
    void update() override;

  private:
    void turnTowardsCamera();
    bool told_ = false;
    bool toldNoCamera_ = false;
};

}  // namespace game::demo
