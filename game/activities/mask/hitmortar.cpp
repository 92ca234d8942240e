#include "game/activities/mask/hitmortar.h"

namespace game {

void hitmortar::reflect(eng::Reflect<hitmortar>& r) {
    r.field("pestleP", &hitmortar::pestleP);
}

void hitmortar::onTriggerEnter(eng::Collider&) {}

}  // namespace game
