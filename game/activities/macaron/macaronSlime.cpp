/*
 * Runs an eleven-container slime activity as a chain of taps, holds and drags. A tap picks a
 * container and sets val; the camera moves in, the container's cap becomes tappable, and clickCap
 * opens it as val demands. A held button or dragged tool then works the contents until the stage
 * throws them into objP and calls moveCam2, whose end counts the stage and makes the containers
 * pickable again. The hold stages share blendVal, so each must leave it at zero for the next. When
 * countObj reaches eleven, the slime is rubbed to its end colour and the activity panel appears.
 */
#include "game/activities/macaron/macaronSlime.h"

#include <algorithm>
#include <string>

#include "engine/core/Text.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "game/activities/shared/ActivitySteps.h"
#include "game/app/selectionScene.h"
#include "kits/gestures/DragTranslate.h"

namespace game {

// The strings given to invoke, invokeRepeating and cancelInvoke below (moveCam, moveCam2,
// enableCollider, playvib) are registered here as methods, so a rename has to change both places.
// Steps such as enableBtn and stageCounted are passed as member pointers instead and need no
// entry.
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

using activity::entry;

namespace {

// Serves both as the upper limit for a picked number and as the countObj value that starts the
// final mix.
constexpr int kContainers = 11;
constexpr float kReach = 100.0f;
constexpr float kAway = 20.0f;
constexpr float kHapticTick = 0.1f;
// Blend weight at which a held piece counts as fully worked; the weight may pass it by part of a
// step, as 67 steps of 1.5 give 100.5.
constexpr float kFull = 100.0f;
// Total spraying time over the presses of the stage, because sparyUp keeps sparyTime.
constexpr float kSpraySeconds = 5.0f;
constexpr float kRubSeconds = 7.0f;

// Gives blend shape 0 of the listed meshes the same weight and skips null entries, so a gap in the
// scene list does no harm.
void setWeights(const std::vector<eng::Ref<eng::SkinnedMeshRenderer>>& meshes, float weight) {
    for (const auto& m : meshes) {
        if (m) m->setBlendShapeWeight(0, weight);
    }
}

}  // namespace

// Container numbers start at 1 and list indices at 0, hence val - 1. Callers test the result for
// null before using it.
eng::GameObject* macaronSlime::container() const {
    return entry(slimeObj, val - 1);
}

eng::GameObject* macaronSlime::meshObject(
    const std::vector<eng::Ref<eng::SkinnedMeshRenderer>>& list, int i, const char* what) {
    auto* mesh = parts_.need(list, i, what);
    return mesh ? &mesh->gameObject() : nullptr;
}

// Accepts null, so callers can pass the result of container() or a parts_ lookup straight in.
void macaronSlime::sendAway(eng::GameObject* object, float delay) {
    if (object) activity::sendAway(eng::tweens(runtime()), object->transform(), kAway, 2.0f, delay);
}

// ---------------------------------------------------------------------------------------------
// Creation, start and the frame

void macaronSlime::awake() {
    // sceneComplete is set by finish() and outlives this object, which is how a later visit knows
    // that the activity was done. start() still switches the container colliders on after a
    // second; it is the deactivation here that leaves nothing to pick.
    if (!selectionScene::sceneComplete) return;
    // Back to a finished activity: its panel, at once, and nothing left to pick.
    for (const auto& c : slimeObj) {
        if (c) c->setActive(false);
    }
    parts_.show(selectionPanel, false, "selectionPanel");
    parts_.show(activityPanel, true, "activityPanel");
}

// Resets the run state, including the static hit counters, which would otherwise carry over from
// an earlier instance.
void macaronSlime::start() {
    countB2 = 0;
    playB4 = playB10 = playB2 = playB3 = playB7 = playB5 = playB11 = playB8 = playB6 = false;
    blendVal = sparyTime = 0.0f;
    countHit = countHitneedle = 0;
    mixSlime = false;
    // True means that the finish is still to come; finish() clears it so that the panel is opened
    // once.
    completeMix = true;
    countObj = 0;
    timeVal = movePos = 0.0f;
    invoke("enableCollider", 1.0f);
}

// Input comes first, so a pick or cap tap is seen by the stages in the same frame. The hold stages
// run while their flag is set; the knife and needle stages have no flag and test val themselves.
// finalMix precedes rub, and rub precedes finish, so the mix can start, and its last moment be
// noticed, without waiting a frame.
void macaronSlime::update() {
    touchInput();
    if (playB4) stageB4();
    if (playB10) stageB10();
    if (playB2) stageTwoPieces(playB2, B2, b2Button, "B2", "b2Button", true);
    if (playB7) stageTwoPieces(playB7, B7, b7Button, "B7", "b7Button", false);
    if (playB3) stageB3();
    if (playB5) stageB5();
    if (playB11) stageB11();
    if (playB8) stageB8();
    if (playB6) sprayStage();
    knifeStage();
    needleStage();
    if (countObj == kContainers) finalMix();
    rub();
    finish();
}

void macaronSlime::touchInput() {
    if (input().touchCount() == 0) return;
    // Only the first touch is read; further fingers neither pick a container nor stop the rub
    // sound.
    const eng::Touch& touch = input().getTouch(0);
    // A cancelled touch has ended too: the rub sound must not play on without a finger.
    if ((touch.phase == eng::TouchPhase::Ended || touch.phase == eng::TouchPhase::Canceled) &&
        slimeS && slimeS->isPlaying()) {
        slimeS->stop();
    }
    if (touch.phase != eng::TouchPhase::Began) return;
    auto hit = activity::screenHit(runtime(), touch.position, kReach);
    if (!hit) return;
    eng::Collider& collider = *hit->collider;
    eng::GameObject& object = collider.gameObject();
    // pick() changes the tag to "hitobj", so an object just picked fails the cap test below.
    if (object.compareTag("obj")) pick(object, collider);
    if (object.compareTag("cap")) tapCap(object, collider);
}

// Starts a stage: it fixes val, brings the container to its work place and locks the others. The
// camera follows after one second, when the half-second glide is over.
void macaronSlime::pick(eng::GameObject& hit, eng::Collider& collider) {
    // The smallest size wins, so that val - 1 fits all three lists: with 11 containers, 11 caps
    // and 10 places the count is 10.
    const int count = static_cast<int>(std::min(
        {static_cast<std::size_t>(kContainers), slimeObj.size(), capObj.size(), objPos.size()}));
    const auto number = activity::pickedNumber(runtime(), "macaronSlime", hit.name(), count);
    if (!number) return;
    // The new tag is what keeps a used container from being picked twice, since stageCounted()
    // switches the colliders of the whole list on again.
    hit.setTag("hitobj");
    collider.setEnabled(false);
    val = *number;
    auto& tw = eng::tweens(runtime());
    if (eng::Transform* place = entry(objPos, val - 1)) {
        activity::glideToMark(tw, hit.transform(), *place, 0.5f);
    }
    if (val == 6) tw.scale(hit.transform(), glm::vec3(1.13f, 1.02f, 1.13f), 0.5f);
    // Container 9 has no cap step: the knife is brought in as soon as the shrinking ends.
    if (val == 9) {
        tw.scale(hit.transform(), glm::vec3(0.2f), 1.0f)
            .onComplete(activity::whileAlive(*this, &macaronSlime::knifePreparation));
    }
    if (val == 3) tw.scale(hit.transform(), glm::vec3(1.0f), 1.0f);
    disableCollider();
    // The containers' first switch-on may still be pending: it must not make a second
    // container pickable while this one's stage runs.
    cancelInvoke("enableCollider");
    invoke("moveCam", 1.0f);
    if (auto* click = parts_.need(clickS, "clickS")) {
        click->pitch = random().range(1.2f, 1.9f);
        click->play();
    }
}

// Switching the collider off and changing the tag make each cap open its container once.
void macaronSlime::tapCap(eng::GameObject& hit, eng::Collider& collider) {
    collider.setEnabled(false);
    clickCap(eng::Ref<eng::GameObject>(hit));
    hit.setTag("caphit");
    if (auto* tap = parts_.need(capS, "capS")) {
        tap->pitch = random().range(1.2f, 1.9f);
        tap->play();
    }
}

void macaronSlime::moveCam() {
    activity::cameraToMark(runtime(), parts_.need(camPos, 0, "camPos"), 1.0f,
                           activity::whileAlive(*this, &macaronSlime::enableBtn));
}

// Runs when the camera has reached the work view, and switches on the collider of the current
// stage's cap only.
void macaronSlime::enableBtn() {
    activity::setCollider(parts_.need(capObj, val - 1, "capObj"), true);
}

void macaronSlime::moveCam2() {
    activity::cameraToMark(runtime(), parts_.need(camPos, 1, "camPos"), 1.0f,
                           activity::whileAlive(*this, &macaronSlime::stageCounted));
}

// Counting waits for the end of the camera's return, not the end of the tool work. The next pick
// therefore comes with the overview in place, and finalMix cannot start its own camera move while
// this one is still running.
void macaronSlime::stageCounted() {
    activity::setColliders(slimeObj, true);
    ++countObj;
}

void macaronSlime::disableCollider() {
    activity::setColliders(slimeObj, false);
}

void macaronSlime::enableCollider() {
    activity::setColliders(slimeObj, true);
}

void macaronSlime::playvib() {
    activity::softPulse(runtime());
}

// The first tick comes after 0.1 s and then ten follow per second, until stopHaptics cancels them
// by the same name.
void macaronSlime::startHaptics() {
    invokeRepeating("playvib", kHapticTick, kHapticTick);
}

void macaronSlime::stopHaptics() {
    cancelInvoke("playvib");
}

// ---------------------------------------------------------------------------------------------
// The buttons

void macaronSlime::press(bool& flag, const eng::Ref<eng::AudioSource>& sound, const char* what) {
    flag = true;
    parts_.play(sound, what);
    startHaptics();
}

// blendVal is left alone, so a hold can be broken off and resumed: B4 let go at 45 goes on with
// 46.5 at the next press.
void macaronSlime::release(bool& flag, const eng::Ref<eng::AudioSource>& sound, const char* what) {
    flag = false;
    parts_.stop(sound, what);
    stopHaptics();
}

void macaronSlime::B4Down() {
    press(playB4, squishS, "squishS");
}
void macaronSlime::B10Down() {
    press(playB10, dropS, "dropS");
}
void macaronSlime::B2Down() {
    press(playB2, squishS, "squishS");
}
void macaronSlime::B7Down() {
    press(playB7, squishS, "squishS");
}
void macaronSlime::B3Down() {
    press(playB3, CreamS, "CreamS");
}
void macaronSlime::B11Down() {
    press(playB11, sandS2, "sandS2");
}
void macaronSlime::B8Down() {
    press(playB8, sandS, "sandS");
}

// The hold is ended by stageB5, which clears playB5 once the weight is full.
void macaronSlime::B5Down() {
    press(playB5, dropS, "dropS");
    if (auto* pin = parts_.need(spary2Pin, "spary2Pin")) {
        eng::tweens(runtime()).move(pin->transform(), glm::vec3(-0.375f, -0.694f, 4.45f), 0.2f);
    }
}

void macaronSlime::B4Up() {
    release(playB4, squishS, "squishS");
}

void macaronSlime::B10Up() {
    // The drop sound plays on to its end.
    playB10 = false;
    stopHaptics();
}

void macaronSlime::B2Up() {
    release(playB2, squishS, "squishS");
}

void macaronSlime::B7Up() {
    release(playB7, squishS, "squishS");
}

void macaronSlime::B3Up() {
    release(playB3, CreamS, "CreamS");
}

void macaronSlime::B11Up() {
    release(playB11, sandS2, "sandS2");
}

// Pauses the sand sound where release() would stop it; stageB8 does the final stop.
void macaronSlime::B8Up() {
    playB8 = false;
    if (auto* s = parts_.need(sandS, "sandS")) s->pause();
    stopHaptics();
}

void macaronSlime::sprayDown() {
    auto& tw = eng::tweens(runtime());
    if (eng::GameObject* bottle = container()) {
        tw.rotateLocal(bottle->transform(), glm::vec3(90, -90, 0), 0.5f);
    }
    if (auto* pin = parts_.need(sparyPin, "sparyPin")) {
        tw.killAll(*pin);  // a press does not pile its bob on an earlier one
        // The half-second delay matches the bottle's turn above, so the pin starts to bob when the
        // bottle is tilted. The loop has no end of its own and must be killed, by sparyUp or
        // sprayStage.
        tw.moveLocalY(pin->transform(), 0.521f, 0.2f)
            .setDelay(0.5f)
            .setLoops(-1, eng::LoopType::Yoyo);
    }
    if (auto* mist = parts_.need(partSpray, "partSpray")) mist->play();
    playB6 = true;
    parts_.play(sprayS, "sprayS");
    startHaptics();
}

// Undoes the press but keeps sparyTime, so presses add up: two seconds now and three later
// complete the five.
void macaronSlime::sparyUp() {
    auto& tw = eng::tweens(runtime());
    if (eng::GameObject* bottle = container()) {
        tw.rotateLocal(bottle->transform(), glm::vec3(0, -90, 0), 0.5f);
    }
    if (auto* mist = parts_.need(partSpray, "partSpray")) mist->stop();
    playB6 = false;
    if (auto* pin = parts_.need(sparyPin, "sparyPin")) {
        // Killed rather than paused: paused endless bobs would pile up with every press.
        tw.killAll(*pin);
        tw.moveLocalY(pin->transform(), 0.554f, 0.1f);
    }
    parts_.stop(sprayS, "sprayS");
    stopHaptics();
}

// ---------------------------------------------------------------------------------------------
// Openings

void macaronSlime::fling(eng::GameObject& cap, float delay) {
    activity::reparent(cap, &gameObject());
    eng::tweens(runtime()).moveLocalX(cap.transform(), kAway, 0.5f).setDelay(delay);
}

// Turns the container over its contents' way out, ending one second after the call (0.5 s wait,
// 0.5 s turn). The handle is returned so that the caller can hang the next step on its end.
eng::TweenHandle macaronSlime::tilt(eng::GameObject& box) {
    return eng::tweens(runtime())
        .rotateLocal(box.transform(), glm::vec3(60, 180, 0), 0.5f)
        .setDelay(0.5f);
}

// Chooses the opening by val, not by the cap passed in. Most openings end by showing a hold button
// or enabling a tool, often from a tween's completion, so that the player cannot start working
// before the parts are in place.
void macaronSlime::clickCap(eng::Ref<eng::GameObject> capRef) {
    if (!capRef) return;
    eng::GameObject& cap = *capRef;
    auto& tw = eng::tweens(runtime());
    eng::GameObject* box = container();
    switch (val) {
        case 1:
            fling(cap, 0.2f);
            if (auto* tool = parts_.need(needle, "needle")) {
                // Dragging is enabled by needleReady only after this move, so the finger and the
                // tween do not both steer the needle.
                tw.moveLocal(tool->transform(), glm::vec3(-0.2f, -0.48f, 3.69f), 1.5f)
                    .setEase(eng::Ease::Linear)
                    .onComplete(activity::whileAlive(*this, &macaronSlime::needleReady));
            }
            if (box) {
                tw.rotateLocal(box->transform(), glm::vec3(-56, 50, -45), 0.5f).setDelay(0.5f);
            }
            break;
        // These two lids turn on the spot instead of being flung off. Both stages later run
        // through stageTwoPieces and differ here only in the button shown.
        case 2:
        case 7:
            if (auto* lid = parts_.need(capObj, val - 1, "capObj")) {
                tw.rotateLocal(lid->transform(), glm::vec3(180, 0, 0), 0.5f);
            }
            if (box) {
                tilt(*box).onComplete(activity::whileAlive(
                    *this, val == 2 ? &macaronSlime::showB2 : &macaronSlime::showB7));
            }
            break;
        case 3:
            fling(cap, 0.2f);
            parts_.show(b3Button, true, "b3Button");
            break;
        case 4:
            fling(cap, 0.5f);
            if (box) tilt(*box).onComplete(activity::whileAlive(*this, &macaronSlime::showB4));
            break;
        case 5:
            fling(cap, 0.1f);
            if (box) {
                tw.rotateLocal(box->transform(), glm::vec3(90, 202, -61), 0.5f).setDelay(0.2f);
            }
            parts_.show(b5Button, true, "b5Button");
            break;
        case 6:
            activity::reparent(cap, &gameObject());
            tw.moveLocalY(cap.transform(), 4.2f, 0.5f).setDelay(0.5f);
            if (box) {
                // The bottle is dragged by the finger held on it; its limits stay as authored.
                for (auto* drag : box->getComponents<kits::gestures::DragTranslate>()) {
                    drag->setEnabled(true);
                }
                activity::setFingerEvents(*box, true);
            }
            // Painting is switched on for the slime here and off again in sprayStage, so it lasts
            // exactly as long as the spray stage.
            if (auto* s = parts_.need(slime, "slime")) activity::setPainting(*s, true);
            break;
        case 8:
            fling(cap, 0.1f);
            if (auto* shell = meshObject(B8, 0, "B8")) {
                tw.moveLocal(shell->transform(), glm::vec3(-0.203f, 0.279f, -0.329f), 0.5f)
                    .setDelay(0.1f)
                    .onComplete(activity::whileAlive(*this, &macaronSlime::showB8));
            }
            break;
        case 10:
            activity::reparent(cap, &gameObject());
            // The cap rises for half a second and is then lowered while the container slides away
            // from under it. It stays in view holding the drops, and stageB10 sends it off at the
            // end.
            tw.moveLocalY(cap.transform(), 0.48f, 0.5f);
            tw.moveLocalY(cap.transform(), 0.19f, 0.5f).setDelay(0.5f);
            if (box) {
                tw.moveLocalX(box->transform(), kAway, 0.5f)
                    .setDelay(0.5f)
                    .onComplete(activity::whileAlive(*this, &macaronSlime::showB10));
            }
            break;
        case 11:
            fling(cap, 0.1f);
            // Entry 1 is the part moved aside here; entry 0 is what stageB11 drops into the bowl.
            if (auto* shell = meshObject(B11, 1, "B11")) {
                tw.moveLocal(shell->transform(), glm::vec3(0.0f, 0.33f, -0.233f), 0.5f)
                    .setDelay(0.1f)
                    .onComplete(activity::whileAlive(*this, &macaronSlime::showB11));
            }
            break;
        default:
            break;  // container 9 opens with its pick; its cap only clicks
    }
}

void macaronSlime::showB2() {
    parts_.show(b2Button, true, "b2Button");
}
void macaronSlime::showB7() {
    parts_.show(b7Button, true, "b7Button");
}
void macaronSlime::showB4() {
    parts_.show(b4Button, true, "b4Button");
}
void macaronSlime::showB8() {
    parts_.show(b8Button, true, "b8Button");
}
void macaronSlime::showB10() {
    parts_.show(b10Button, true, "b10Button");
}
void macaronSlime::showB11() {
    parts_.show(b11Button, true, "b11Button");
}

void macaronSlime::needleReady() {
    if (auto* tool = parts_.need(needle, "needle")) activity::setToolDrag(*tool, true);
}

// Makes the pieces under Parts hittable and hands the knife to the finger. It runs from the
// scaling tween in pick(), not from a cap.
void macaronSlime::knifePreparation() {
    auto* tool = parts_.need(knife, "knife");
    if (tool) {
        eng::tweens(runtime())
            .moveLocal(tool->transform(), glm::vec3(0.36f, 0.539f, 4.131f), 1.5f)
            .setEase(eng::Ease::Linear);
    }
    auto* pieces = parts_.need(Parts, "Parts");
    if (!pieces) return;
    for (eng::Transform* child : pieces->transform().children()) {
        activity::setCollider(&child->gameObject(), true);
        // In the loop on purpose: with no pieces to cut the knife is not handed over.
        if (tool) activity::setToolDrag(*tool, true);
    }
}

// ---------------------------------------------------------------------------------------------
// The per-frame tool stages

bool macaronSlime::squeeze(const std::vector<eng::Ref<eng::SkinnedMeshRenderer>>& meshes,
                           float step) {
    if (blendVal < kFull) {
        blendVal += step;
        setWeights(meshes, blendVal);
        return false;
    }
    return true;
}

// Common close of a hold stage. Zeroing blendVal is essential: the next stage would otherwise find
// the weight full and end at once. The sound is left to the caller, since the stages use different
// ones.
void macaronSlime::endHold(bool& flag, const eng::Ref<eng::GameObject>& button,
                           const char* buttonName) {
    flag = false;
    parts_.show(button, false, buttonName);
    blendVal = 0.0f;
    stopHaptics();
}

// The container starts to leave after 0.3 s and the camera after 1 s, which leaves time to see the
// piece fall.
void macaronSlime::stageB4() {
    if (!squeeze(B4, 1.5f)) return;
    parts_.letGo(meshObject(B4, 0, "B4"), objP, "B4[0]");
    sendAway(container(), 0.3f);
    invoke("moveCam2", 1.0f);
    endHold(playB4, b4Button, "b4Button");
    parts_.stop(squishS, "squishS");
}

// dropS is not stopped, in keeping with B10Up, which lets it run out.
void macaronSlime::stageB10() {
    if (!squeeze(B10, 2.0f)) return;
    parts_.letGo(meshObject(B10, 1, "B10"), objP, "B10[1]");
    invoke("moveCam2", 1.0f);
    sendAway(parts_.need(capObj, val - 1, "capObj"),
             0.3f);  // the container itself left at the opening
    endHold(playB10, b10Button, "b10Button");
}

// Works two pieces one after the other within a single stage, for containers 2 and 7. countB2 is
// the index of the current piece for both, so it must be back at 0 when the stage ends.
void macaronSlime::stageTwoPieces(bool& flag,
                                  const std::vector<eng::Ref<eng::SkinnedMeshRenderer>>& pieces,
                                  const eng::Ref<eng::GameObject>& button, const char* name,
                                  const char* buttonName, bool sayFirst) {
    if (blendVal > kFull) return;
    blendVal += 1.5f;
    eng::SkinnedMeshRenderer* piece = entry(pieces, countB2);
    if (piece) piece->setBlendShapeWeight(0, blendVal);
    // Unlike squeeze(), this finishes in the frame that reaches the limit: 67 frames of 1.5 give
    // 100.5, so both pieces take 134 held frames.
    if (blendVal < kFull) return;
    blendVal = 0.0f;
    // A missing piece still goes through the count and advances countB2, so a gap in the list
    // cannot stall the stage.
    if (piece) {
        parts_.letGo(&piece->gameObject(), objP, name);
    } else {
        parts_.need(pieces, countB2, name);
    }
    if (countB2 == 0) {
        countB2 = 1;  // the same hold goes on with the second piece
        if (sayFirst) log().info("value of b2 is " + std::to_string(countB2));
        return;
    }
    // Clearing the flag through the reference ends the hold even if the finger is still down.
    flag = false;
    parts_.show(button, false, buttonName);
    sendAway(container(), 0.0f);
    log().info("value of b2 in else is " + std::to_string(countB2));
    moveCam2();
    countB2 = 0;
    parts_.stop(squishS, "squishS");
    stopHaptics();
}

void macaronSlime::stageB3() {
    if (blendVal < kFull) {
        blendVal += 2.0f;
        // Only entry 0 is morphed, where squeeze() would set the weight on the whole list.
        if (auto* m = entry(B3, 0)) m->setBlendShapeWeight(0, blendVal);
        return;
    }
    parts_.letGo(meshObject(B3, 0, "B3"), objP, "B3[0]");
    sendAway(container(), 0.3f);
    invoke("moveCam2", 1.0f);
    endHold(playB3, b3Button, "b3Button");
    parts_.stop(CreamS, "CreamS");
}

void macaronSlime::stageB5() {
    if (blendVal < kFull) {
        blendVal += 2.0f;
        if (auto* m = entry(B5, 0)) m->setBlendShapeWeight(0, blendVal);
        return;
    }
    // The pin's drop only changes hands: it stays where it is.
    if (auto* drop = meshObject(B5, 0, "B5")) activity::reparent(*drop, parts_.need(objP, "objP"));
    sendAway(container(), 0.6f);
    invoke("moveCam2", 1.0f);
    endHold(playB5, b5Button, "b5Button");
}

void macaronSlime::stageB11() {
    if (!squeeze(B11, 1.5f)) return;
    parts_.letGo(meshObject(B11, 0, "B11"), objP, "B11[0]");
    sendAway(container(), 0.3f);
    invoke("moveCam2", 1.0f);
    endHold(playB11, b11Button, "b11Button");
    parts_.stop(sandS2, "sandS2");
}

// Squeezes the filling, then swings the shell over the bowl before the filling is let go in
// throwB8.
void macaronSlime::stageB8() {
    if (!squeeze(B8, 2.0f)) return;
    playB8 = false;
    eng::GameObject* shell = meshObject(B8, 0, "B8");
    eng::GameObject* filling = meshObject(B8, 1, "B8");
    // The filling is tied to the shell so that both move as one, and the shell is then taken out
    // of the container, which is about to be sent away.
    if (shell && filling) activity::reparent(*filling, shell);
    if (shell) activity::reparent(*shell, &gameObject());
    sendAway(container(), 0.3f);
    if (shell) {
        auto& tw = eng::tweens(runtime());
        // Turn and move share delay and length, so the shell arrives already turned over, 0.8 s
        // from now, and throwB8 follows.
        tw.rotateLocal(shell->transform(), glm::vec3(180, -90, 0), 0.5f).setDelay(0.3f);
        tw.moveLocal(shell->transform(), glm::vec3(-0.5f, -0.221f, 4.221f), 0.5f)
            .setDelay(0.3f)
            .onComplete(activity::whileAlive(*this, &macaronSlime::throwB8));
    } else {
        // Without a shell there is no tween to wait for; calling the step directly keeps the stage
        // from hanging.
        throwB8();
    }
    endHold(playB8, b8Button, "b8Button");
    parts_.stop(sandS, "sandS");
}

// Drops the filling from the turned shell. The shell waits half a second before leaving and the
// camera 1.3 s, so the drop is seen first.
void macaronSlime::throwB8() {
    parts_.letGo(meshObject(B8, 1, "B8"), objP, "B8[1]");
    if (auto* shell = entry(B8, 0)) sendAway(&shell->gameObject(), 0.5f);
    invoke("moveCam2", 1.3f);
}

// Measures seconds held, not frames, so its length does not depend on the frame rate as that of
// the squeeze stages does.
void macaronSlime::sprayStage() {
    sparyTime += time().deltaTime;
    if (sparyTime < kSpraySeconds) return;
    if (eng::GameObject* bottle = container()) {
        // Gestures go off before the bottle is sent away, so the finger cannot hold it back.
        activity::setToolGestures(*bottle, false);
        sendAway(bottle, 0.0f);
    }
    playB6 = false;
    sparyTime = 0.0f;
    if (auto* s = parts_.need(slime, "slime")) activity::setPainting(*s, false);
    if (auto* mist = parts_.need(partSpray, "partSpray")) mist->stop();
    moveCam2();
    if (auto* pin = parts_.need(sparyPin, "sparyPin")) eng::tweens(runtime()).killAll(*pin);
    parts_.stop(sprayS, "sprayS");
    stopHaptics();
}

void macaronSlime::knifeStage() {
    // Only in the knife's own stage: elsewhere the count means nothing to it.
    if (val != 9 || countHit < kKnifePieces) return;
    if (auto* tool = parts_.need(knife, "knife")) activity::setToolDrag(*tool, false);
    sendAway(container(), 0.2f);
    sendAway(knife.get(), 0.3f);
    // val stays 9 until the next pick, so this reset is what stops the stage from ending again in
    // the next frame.
    countHit = 0;
    invoke("moveCam2", 1.0f);
}

// The counterpart of knifeStage for container 1, with half a second more before the camera leaves.
void macaronSlime::needleStage() {
    if (val != 1 || countHitneedle < kNeedlePieces) return;
    if (auto* tool = parts_.need(needle, "needle")) activity::setToolDrag(*tool, false);
    sendAway(container(), 0.2f);
    sendAway(needle.get(), 0.3f);
    countHitneedle = 0;
    invoke("moveCam2", 1.5f);
}

// ---------------------------------------------------------------------------------------------
// The final mix and the finish

void macaronSlime::finalMix() {
    activity::openMixingView(runtime(), parts_.need(camPos, 2, "camPos"), parts_.need(objP, "objP"),
                             parts_.need(slime, "slime"));
    mixSlime = true;
    // Moving the count past kContainers makes the test in update() fail from now on, so the mixing
    // view is opened a single time.
    countObj = kContainers + 1;  // once
}

// Hands one frame of stirring to the shared step, which works on timeVal and movePos; finish()
// then reads timeVal. mixSlime is not cleared afterwards, so the slime can still be rubbed once
// the panel is up.
void macaronSlime::rub() {
    if (!mixSlime) return;
    activity::stirFrame(runtime(),
                        {.slime = slime.get(),
                         .holder = objP.get(),
                         .endColour = slimeEndClr.get(),
                         .sound = slimeS.get(),
                         .reach = kReach},
                        timeVal, movePos);
}

// Acts once, in the first frame in which the rubbing time has reached seven seconds.
void macaronSlime::finish() {
    if (timeVal < kRubSeconds || !completeMix) return;
    log().info("stop it ");
    if (slime) activity::fadePaint(*slime);
    completeMix = false;
    // Read by awake() on the next visit, which then goes straight to the activity panel.
    selectionScene::sceneComplete = true;
    parts_.show(activityPanel, true, "activityPanel");
}

}  // namespace game
