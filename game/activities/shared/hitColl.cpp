#include "game/activities/shared/hitColl.h"

#include "engine/physics/Collider.h"
#include "game/activities/macaron/macaronSlime.h"
#include "game/activities/shared/TouchTrigger.h"
#include "game/app/VibrationManager.h"

namespace game {

void hitColl::reflect(eng::Reflect<hitColl>& r) {
    r.field("objP", &hitColl::objP).field("hitS", &hitColl::hitS);
}

namespace {
// Pushes along the world's -Z: a knife's pieces are nudged off, a needle's pearls flung.
constexpr glm::vec3 kPartsPush{0.0f, 0.0f, -2.0f};
constexpr glm::vec3 kNeedlePush{0.0f, 0.0f, -70.0f};
}  // namespace

void hitColl::onTriggerEnter(eng::Collider& other) {
    eng::GameObject& piece = other.gameObject();
    // The two tests run one after the other; the first one's retag keeps a piece from both.
    if (piece.compareTag("parts") && touch::popPiece(*this, piece, objP.get(), kPartsPush)) {
        ++macaronSlime::countHit;
        piece.setTag("partshit");
        if (hitS) hitS->play();
        VibrationManager::Instance().SoftVibration(runtime());
    }
    if (piece.compareTag("needle") && touch::popPiece(*this, piece, objP.get(), kNeedlePush)) {
        ++macaronSlime::countHitneedle;
        piece.setTag("partshit");
        if (hitS) {
            hitS->pitch = random().range(1.0f, 1.7f);
            hitS->play();
        }
        VibrationManager::Instance().SoftVibration(runtime());
    }
}

}  // namespace game
