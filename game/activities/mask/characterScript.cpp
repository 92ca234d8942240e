#include "game/activities/mask/characterScript.h"

namespace game {

void characterScript::reflect(eng::Reflect<characterScript>& r) {
    r.field("mask1", &characterScript::mask1)
        .field("mask2", &characterScript::mask2)
        .field("b1Btn", &characterScript::b1Btn)
        .field("mask1btn", &characterScript::mask1btn)
        .field("eyes", &characterScript::eyes)
        .field("hair", &characterScript::hair)
        .field("skinObj", &characterScript::skinObj)
        .field("maskColor", &characterScript::maskColor)
        .field("b1Move", &characterScript::b1Move)
        .field("bVal", &characterScript::bVal)
        .field("slimeS", &characterScript::slimeS)
        .field("activityPanel", &characterScript::activityPanel)
        .method("moveMask", &characterScript::moveMask)
        .method("playBlend1", &characterScript::playBlend1)
        .method("stopBlend1", &characterScript::stopBlend1)
        .method("maskPeeled", &characterScript::maskPeeled);
}

// Stubs until the scene's steps land.
void characterScript::start() {}
void characterScript::update() {}
void characterScript::moveMask() {}
void characterScript::playBlend1() {}
void characterScript::stopBlend1() {}
void characterScript::maskPeeled() {}

}  // namespace game
