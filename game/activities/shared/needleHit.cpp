/*
 * Pops each "parts" piece the needle touches through popPiece, then counts it, sounds the pop,
 * retags it and vibrates.
 */
#include "game/activities/shared/needleHit.h"

#include "engine/physics/Collider.h"
#include "game/activities/shared/TouchTrigger.h"
#include "game/app/VibrationManager.h"

namespace game {

void needleHit::reflect(eng::Reflect<needleHit>& r) {
    r.field("objP", &needleHit::objP)
        .staticField("countParts", &needleHit::countParts)
        .field("hitS", &needleHit::hitS);
}

void needleHit::onTriggerEnter(eng::Collider& other) {
    eng::GameObject& piece = other.gameObject();
    if (!piece.compareTag("parts")) return;
    // A piece without a body stops here, uncounted and with its tag unchanged.
    if (!touch::popPiece(*this, piece, objP.get(), glm::vec3(0.0f))) return;
    ++countParts;
    if (hitS) {
        // Pops in quick succession share one sound; only its pitch follows the latest.
        hitS->pitch = random().range(1.0f, 1.3f);
        if (!hitS->isPlaying()) hitS->play();
    }
    // With the new tag the piece fails the test at the top on a later contact, so it is counted
    // once.
    piece.setTag("partshit");
    VibrationManager::Instance().SoftVibration(runtime());
}

}  // namespace game
