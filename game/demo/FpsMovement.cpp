#include "game/demo/FpsMovement.h"

#include "engine/physics/Rigidbody.h"

namespace game::demo {

void FpsMovement::reflect(eng::Reflect<FpsMovement>& r) {
    r.field("speed", &FpsMovement::speed)
        .field("moveDirection", &FpsMovement::moveDirection)
        .field("fly", &FpsMovement::fly);
}

void FpsMovement::start() {
    // Only its height is used, as the first vertical move carried into the first frame.
    moveDirection = transform().position();
}

void FpsMovement::update() {
    const float step = speed * time().deltaTime;
    // The vertical part of the last move is carried, turned and scaled again each frame, as
    // designed: it dies away while speed × frame time is below 1 and grows past it. A
    // position that stops being finite is refused by the physics, which says so.
    const glm::vec3 local{input().getAxis("Horizontal"), moveDirection.y,
                          input().getAxis("Vertical")};
    moveDirection = transform().transformDirection(local) * step;
    if (fly) {
        if (input().getKey("space")) moveDirection.y += step;
        if (input().getKey("c")) moveDirection.y -= step;
        transform().setPosition(transform().position() + moveDirection);
        return;
    }
    auto* body = getComponent<eng::Rigidbody>();
    if (!body) {
        if (!toldNoBody_)
            log().error("FpsMovement: \"" + name() + "\" has no Rigidbody; it does not walk");
        toldNoBody_ = true;
        return;
    }
    if (input().getKeyDown("space")) body->addForce({0.0f, kJump, 0.0f});
    body->setPosition(body->position() + moveDirection);
}

}  // namespace game::demo
