#include "game/demo/BallController.h"

#include "engine/render/Camera.h"

namespace game::demo {

void BallController::reflect(eng::Reflect<BallController>& r) {
    r.field("rigid", &BallController::rigid).field("speed", &BallController::speed);
}

void BallController::update() {
    if (!rigid) {
        if (!toldNoBody_) log().error("BallController: no rigid in the scene; the ball stays");
        toldNoBody_ = true;
        return;
    }
    const float v = input().getAxis("Vertical");
    const float h = input().getAxis("Horizontal");
    // Rolled in the camera's frame: forward on the screen rolls the ball away from the viewer.
    if (const eng::Camera* camera = eng::Camera::main(runtime())) {
        rigid->addTorque(camera->transform().transformDirection({v, 0.0f, -h}) * speed);
    }
    if (input().getMouseButtonDown(0)) rigid->addForce({0.0f, kJump, 0.0f});
}

}  // namespace game::demo
