// BallController: a ball rolled by the named axes, in the camera's frame, that hops at each
// press of the primary mouse button.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Reflect.h"
#include "engine/core/Script.h"
#include "engine/physics/Rigidbody.h"

namespace game::demo {

class BallController : public eng::Script {
  public:
    static void reflect(eng::Reflect<BallController>& r);

    eng::Ref<eng::Rigidbody> rigid;
    float speed = 0.0f;  ///< torque per unit of axis

    /// The force of a hop, along the world's up.
    static constexpr float kJump = 200.0f;

    void update() override;

  private:
    bool toldNoBody_ = false;
};

}  // namespace game::demo
