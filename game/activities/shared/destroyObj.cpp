/*
 * Destroys each object whose collider enters the trigger.
 */
#include "game/activities/shared/destroyObj.h"

#include "engine/core/Text.h"
#include "engine/physics/Collider.h"

namespace game {

void destroyObj::reflect(eng::Reflect<destroyObj>&) {}

void destroyObj::onTriggerEnter(eng::Collider& other) {
    eng::GameObject& gone = other.gameObject();
    runtime().destroy(gone);
    // Destruction waits for the end of the frame, so the name can still be read.
    log().info("value is " + eng::printable(gone.name()) + " (GameObject)");
}

}  // namespace game
