/*
 * Releases one touched piece to physics for the tool triggers, which count and retag it only when
 * true comes back.
 */
#include "game/activities/shared/TouchTrigger.h"

#include <string>

#include "engine/core/Text.h"
#include "engine/physics/Rigidbody.h"
#include "game/activities/shared/ActivitySteps.h"

namespace game::touch {

bool popPiece(eng::Script& by, eng::GameObject& piece, eng::GameObject* holder, glm::vec3 push) {
    auto* body = piece.getComponent<eng::Rigidbody>();
    if (!body) {
        by.log().error(by.type().name + " on " + eng::printable(by.gameObject().path()) + ": \"" +
                       eng::printable(piece.path()) +
                       "\" has no rigid body to let go; it is not popped");
        return false;
    }
    // The fall is set up first, so the push meets a body that is already dynamic; a zero push, as
    // needleHit passes, adds no force.
    activity::makeFall(piece);
    if (push != glm::vec3(0.0f)) body->addForce(push);
    activity::reparent(piece, holder);
    return true;
}

}  // namespace game::touch
