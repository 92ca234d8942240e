#include "game/demo/ThirdPersonMovement.h"

#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/physics/Rigidbody.h"

namespace game::demo {

void ThirdPersonMovement::reflect(eng::Reflect<ThirdPersonMovement>& r) {
    r.field("mainCamera", &ThirdPersonMovement::mainCamera)
        .field("speed", &ThirdPersonMovement::speed)
        .field("moveDirection", &ThirdPersonMovement::moveDirection)
        .field("WalkingAnim", &ThirdPersonMovement::WalkingAnim)
        .field("IdleAnim", &ThirdPersonMovement::IdleAnim)
        .field("anim", &ThirdPersonMovement::anim);
}

namespace {
constexpr float kStill = 9.9999994e-11f;  // squared length of a move that counts as none
constexpr float kTurn = 0.05f;            // of the way to the camera's heading, per frame
}  // namespace

void ThirdPersonMovement::start() {
    eng::Transform* figure = transform().child(0);
    anim = figure ? figure->gameObject().getComponent<eng::Animation>() : nullptr;
    if (!anim) {
        log().error("ThirdPersonMovement: \"" + name() +
                    "\" has no Animation on its child 0; it walks without clips");
    }
}

void ThirdPersonMovement::update() {
    const float v = input().getAxis("Vertical");
    moveDirection = transform().transformDirection({0.0f, 0.0f, v}) * (speed * time().deltaTime);
    if (v < 0.0f) return;  // no walking backwards: no move, no turn, no clip change

    const bool still = glm::dot(moveDirection, moveDirection) < kStill;
    const auto& clip = still ? IdleAnim : WalkingAnim;
    if (anim && clip) anim->crossFade(clip->clipName);
    if (!still) turnTowardsCamera();

    if (auto* body = getComponent<eng::Rigidbody>()) {
        body->setPosition(body->position() + moveDirection);
    } else if (!told_) {
        told_ = true;
        log().error("ThirdPersonMovement: \"" + name() + "\" has no Rigidbody; it does not move");
    }
}

void ThirdPersonMovement::turnTowardsCamera() {
    if (!mainCamera) {
        if (!toldNoCamera_)
            log().error("ThirdPersonMovement: no mainCamera in the scene; it does not turn");
        toldNoCamera_ = true;
        return;
    }
    const glm::quat current = transform().rotation();
    const glm::quat q = glm::slerp(current, eng::lookRotation(mainCamera->forward()), kTurn);
    // Heading from the blend, tilt from the walker as it stands: the mix is not a unit
    // rotation, so it is normalised; one too near zero to say a direction keeps the rotation.
    glm::quat mixed{q.w, current.x, q.y, current.z};
    const float length = glm::length(mixed);
    if (length < 1e-6f) return;
    transform().setRotation(mixed / length);
}

}  // namespace game::demo
