#include "game/activities/mask/hitmortar.h"

#include <string>

#include "engine/core/Text.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/activities/shared/ActivitySteps.h"

namespace game {

void hitmortar::reflect(eng::Reflect<hitmortar>& r) {
    r.field("pestleP", &hitmortar::pestleP);
}

void hitmortar::onTriggerEnter(eng::Collider& other) {
    eng::GameObject& struck = other.gameObject();
    if (!struck.compareTag("hit")) return;
    if (!pestleP) log().error("hitmortar: no pestleP in the scene; the parts stay where they are");
    eng::Transform& parts = struck.transform();
    // Each part let go leaves the list at once and the next moves up into its place, so one
    // strike frees every other part: repeated strikes break the piece down by halves.
    for (int i = 0; i < kMostParts && i < parts.childCount(); ++i) {
        eng::GameObject& part = parts.child(i)->gameObject();
        if (!part.getComponent<eng::Collider>() || !part.getComponent<eng::Rigidbody>()) {
            log().error("hitmortar: part \"" + eng::printable(part.path()) +
                        "\" lacks a collider or a rigid body; it is let go as it is");
        }
        activity::letGo(part, pestleP.get());
    }
}

}  // namespace game
