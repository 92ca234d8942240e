#include "game/activities/macaron/macaronSlime.h"

namespace game {

void macaronSlime::reflect(eng::Reflect<macaronSlime>& r) {
    r.field("slimeObj", &macaronSlime::slimeObj)
        .field("capObj", &macaronSlime::capObj)
        .field("camPos", &macaronSlime::camPos)
        .field("objPos", &macaronSlime::objPos)
        .field("slime", &macaronSlime::slime)
        .field("b4Button", &macaronSlime::b4Button)
        .field("objP", &macaronSlime::objP)
        .field("b10Button", &macaronSlime::b10Button)
        .field("b2Button", &macaronSlime::b2Button)
        .field("b3Button", &macaronSlime::b3Button)
        .field("b7Button", &macaronSlime::b7Button)
        .field("b5Button", &macaronSlime::b5Button)
        .field("b11Button", &macaronSlime::b11Button)
        .field("b8Button", &macaronSlime::b8Button)
        .field("Parts", &macaronSlime::Parts)
        .field("knife", &macaronSlime::knife)
        .field("needle", &macaronSlime::needle)
        .field("sparyPin", &macaronSlime::sparyPin)
        .field("spary2Pin", &macaronSlime::spary2Pin)
        .field("val", &macaronSlime::val)
        .field("countObj", &macaronSlime::countObj)
        .field("countB2", &macaronSlime::countB2)
        .field("blendVal", &macaronSlime::blendVal)
        .field("sparyTime", &macaronSlime::sparyTime)
        .field("timeVal", &macaronSlime::timeVal)
        .field("movePos", &macaronSlime::movePos)
        .field("playB4", &macaronSlime::playB4)
        .field("playB10", &macaronSlime::playB10)
        .field("playB2", &macaronSlime::playB2)
        .field("playB3", &macaronSlime::playB3)
        .field("playB7", &macaronSlime::playB7)
        .field("playB5", &macaronSlime::playB5)
        .field("playB11", &macaronSlime::playB11)
        .field("playB8", &macaronSlime::playB8)
        .field("playB6", &macaronSlime::playB6)
        .field("mixSlime", &macaronSlime::mixSlime)
        .field("completeMix", &macaronSlime::completeMix)
        .field("B4", &macaronSlime::B4)
        .field("B10", &macaronSlime::B10)
        .field("B2", &macaronSlime::B2)
        .field("B3", &macaronSlime::B3)
        .field("B7", &macaronSlime::B7)
        .field("B5", &macaronSlime::B5)
        .field("B11", &macaronSlime::B11)
        .field("B8", &macaronSlime::B8)
        .staticField("countHit", &macaronSlime::countHit)
        .staticField("countHitneedle", &macaronSlime::countHitneedle)
        .field("partSpray", &macaronSlime::partSpray)
        .field("squishS", &macaronSlime::squishS)
        .field("sandS", &macaronSlime::sandS)
        .field("sandS2", &macaronSlime::sandS2)
        .field("CreamS", &macaronSlime::CreamS)
        .field("sprayS", &macaronSlime::sprayS)
        .field("dropS", &macaronSlime::dropS)
        .field("slimeS", &macaronSlime::slimeS)
        .field("clickS", &macaronSlime::clickS)
        .field("capS", &macaronSlime::capS)
        .field("slimeEndClr", &macaronSlime::slimeEndClr)
        .field("selectionPanel", &macaronSlime::selectionPanel)
        .field("activityPanel", &macaronSlime::activityPanel)
        .method("moveCam", &macaronSlime::moveCam)
        .method("moveCam2", &macaronSlime::moveCam2)
        .method("disableCollider", &macaronSlime::disableCollider)
        .method("enableCollider", &macaronSlime::enableCollider)
        .method("playvib", &macaronSlime::playvib)
        .method("B4Down", &macaronSlime::B4Down)
        .method("B4Up", &macaronSlime::B4Up)
        .method("B10Down", &macaronSlime::B10Down)
        .method("B10Up", &macaronSlime::B10Up)
        .method("B2Down", &macaronSlime::B2Down)
        .method("B2Up", &macaronSlime::B2Up)
        .method("B7Down", &macaronSlime::B7Down)
        .method("B7Up", &macaronSlime::B7Up)
        .method("B3Down", &macaronSlime::B3Down)
        .method("B3Up", &macaronSlime::B3Up)
        .method("B5Down", &macaronSlime::B5Down)
        .method("B11Down", &macaronSlime::B11Down)
        .method("B11Up", &macaronSlime::B11Up)
        .method("B8Down", &macaronSlime::B8Down)
        .method("B8Up", &macaronSlime::B8Up)
        .method("sprayDown", &macaronSlime::sprayDown)
        .method("sparyUp", &macaronSlime::sparyUp)
        .method("clickCap", &macaronSlime::clickCap);
}

// The activity's steps, for now empty, so the scene can be laid out against its fields.
void macaronSlime::awake() {}
void macaronSlime::start() {}
void macaronSlime::update() {}
void macaronSlime::moveCam() {}
void macaronSlime::moveCam2() {}
void macaronSlime::disableCollider() {}
void macaronSlime::enableCollider() {}
void macaronSlime::playvib() {}
void macaronSlime::B4Down() {}
void macaronSlime::B4Up() {}
void macaronSlime::B10Down() {}
void macaronSlime::B10Up() {}
void macaronSlime::B2Down() {}
void macaronSlime::B2Up() {}
void macaronSlime::B7Down() {}
void macaronSlime::B7Up() {}
void macaronSlime::B3Down() {}
void macaronSlime::B3Up() {}
void macaronSlime::B5Down() {}
void macaronSlime::B11Down() {}
void macaronSlime::B11Up() {}
void macaronSlime::B8Down() {}
void macaronSlime::B8Up() {}
void macaronSlime::sprayDown() {}
void macaronSlime::sparyUp() {}
void macaronSlime::clickCap(eng::Ref<eng::GameObject>) {}

}  // namespace game
