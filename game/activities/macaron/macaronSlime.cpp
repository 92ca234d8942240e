#include "game/activities/macaron/macaronSlime.h"

namespace game {

void macaronSlime::reflect(eng::Reflect<macaronSlime>& r) {
    r.staticField("countHit", &macaronSlime::countHit)
        .staticField("countHitneedle", &macaronSlime::countHitneedle);
}

}  // namespace game
