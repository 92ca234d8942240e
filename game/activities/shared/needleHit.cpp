#include "game/activities/shared/needleHit.h"

namespace game {

void needleHit::reflect(eng::Reflect<needleHit>& r) {
    r.staticField("countParts", &needleHit::countParts);
}

}  // namespace game
