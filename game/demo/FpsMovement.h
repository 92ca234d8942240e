// FpsMovement: a first-person body walked by the named axes in its own frame; with `fly` it
// moves freely, space rising and c sinking, else space hops its rigid body.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Reflect.h"
#include "engine/core/Script.h"

namespace game::demo {

class FpsMovement : public eng::Script {
  public:
    static void reflect(eng::Reflect<FpsMovement>& r);

    float speed = 6.0f;  ///< units a second
    /// This frame's move; its y carries over into the next frame's.
    glm::vec3 moveDirection{0.0f};
    bool fly = false;

    static constexpr float kJump = 200.0f;

    void start() override;
    void update() override;

  private:
    bool toldNoBody_ = false;
};

}  // namespace game::demo
