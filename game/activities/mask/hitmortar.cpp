#include "game/activities/mask/hitmortar.h"

#include "engine/physics/Collider.h"

namespace game {

void hitmortar::reflect(eng::Reflect<hitmortar>& r) {
    r.field("pestleP", &hitmortar::pestleP);
}

void hitmortar::onTriggerEnter(eng::Collider& other) {
    eng::GameObject& struck = other.gameObject();
    if (!struck.compareTag("hit")) return;
    eng::Transform& parts = struck.transform();
    // Each part let go leaves the list at once and the next moves up into its place, so one
    // strike frees every other part: repeated strikes break the piece down by halves.
    for (int i = 0; i < kMostParts && i < parts.childCount(); ++i) {
        parts_.letGo(&parts.child(i)->gameObject(), pestleP, "part", "pestleP");
    }
}

}  // namespace game
