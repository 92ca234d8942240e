#include "game/activities/shared/TouchTrigger.h"

#include <string>

#include "engine/core/Text.h"
#include "engine/physics/Rigidbody.h"

namespace game::touch {

bool popPiece(eng::Script& by, eng::GameObject& piece, eng::GameObject* holder, glm::vec3 push) {
    auto* body = piece.getComponent<eng::Rigidbody>();
    if (!body) {
        by.log().error(by.type().name + " on " + eng::printable(by.gameObject().path()) + ": \"" +
                       eng::printable(piece.path()) +
                       "\" has no rigid body to let go; it is not popped");
        return false;
    }
    body->setKinematic(false);
    body->setUseGravity(true);
    if (push != glm::vec3(0.0f)) body->addForce(push);
    if (holder) piece.transform().setParent(&holder->transform(), true);
    return true;
}

}  // namespace game::touch
