/*
 * Runs a touch activity in which seventeen containers are picked, opened and emptied one after
 * another, then the mixed slime is rubbed until the closing panel appears. A pick stores the
 * container's number in val, and the steps after it branch on that number. Control passes through
 * tween completions and delayed calls: pick(), moveCam(), enableBtn(), clickCap() or a hold
 * button, a stage run by update(), stageEnds(), moveCam2(), stageCounted(). Press handlers raise
 * and lower the playB flags that update() polls. Container colliders stay off from pick() to
 * stageCounted(), so val keeps its meaning throughout a stage.
 */
#include "game/activities/donut/donutScript.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/FloatText.h"
#include "engine/core/Text.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "game/activities/shared/ActivitySteps.h"
#include "game/activities/shared/needleHit.h"
#include "game/app/selectionScene.h"
#include "game/creamgame/Game/CreamMachineSystem/Controllers/CreamMachineCreamController.h"
#include "kits/paint/SegmentPainter.h"

namespace game {

// The method names here are what a UiBinding looks up through findMethod(), so renaming one breaks
// the bindings that use it. creamDone is static: one flag shared by all instances, which is why
// start() has to clear it.
void donutScript::reflect(eng::Reflect<donutScript>& r) {
    using D = donutScript;
    r.field("slimeObj", &D::slimeObj)
        .field("capObj", &D::capObj)
        .field("UiBtns", &D::UiBtns)
        .field("camPos", &D::camPos)
        .field("objPos", &D::objPos)
        .field("needlePos", &D::needlePos)
        .field("playB1", &D::playB1)
        .field("playB6", &D::playB6)
        .field("playB11", &D::playB11)
        .field("playB14", &D::playB14)
        .field("playB7", &D::playB7)
        .field("mixSlime", &D::mixSlime)
        .field("val", &D::val)
        .field("countObj", &D::countObj)
        .field("blendVal", &D::blendVal)
        .field("blendVal2", &D::blendVal2)
        .field("b7Val", &D::b7Val)
        .field("timeVal", &D::timeVal)
        .field("movePos", &D::movePos)
        .field("B1", &D::B1)
        .field("B2", &D::B2)
        .field("B10", &D::B10)
        .field("B11", &D::B11)
        .field("B12", &D::B12)
        .field("B6", &D::B6)
        .field("B14", &D::B14)
        .field("B16", &D::B16)
        .field("objP", &D::objP)
        .field("needle", &D::needle)
        .field("coneP", &D::coneP)
        .field("creamBtn1", &D::creamBtn1)
        .field("creamController", &D::creamController)
        .field("slime", &D::slime)
        .field("activityPanel", &D::activityPanel)
        .staticField("creamDone", &D::creamDone)
        .field("slimeS2", &D::slimeS2)
        .field("popS", &D::popS)
        .field("squishS", &D::squishS)
        .field("clickS", &D::clickS)
        .field("slimeS", &D::slimeS)
        .field("slimeEndClr", &D::slimeEndClr)
        .field("part1", &D::part1)
        .method("moveCam", &D::moveCam)
        .method("moveCam2", &D::moveCam2)
        .method("disableCollider", &D::disableCollider)
        .method("playvib", &D::playvib)
        .method("Obj1Down", &D::Obj1Down)
        .method("Obj1sUp", &D::Obj1sUp)
        .method("Obj6Down", &D::Obj6Down)
        .method("Obj6Up", &D::Obj6Up)
        .method("Obj14Down", &D::Obj14Down)
        .method("Obj14Up", &D::Obj14Up)
        .method("Obj11Down", &D::Obj11Down)
        .method("Obj11Up", &D::Obj11Up)
        .method("Obj10Down", &D::Obj10Down)
        .method("Obj10Up", &D::Obj10Up)
        .method("obj7Down", &D::obj7Down)
        .method("obj7Up", &D::obj7Up)
        .method("clickCap", &D::clickCap);
}

using activity::entry;
using CreamController = Game::CreamMachineSystem::Controllers::CreamMachineCreamController;

namespace {

constexpr int kContainers = 17;
constexpr float kReach = 100.0f;
constexpr float kAway = 20.0f;
constexpr float kHapticTick = 0.1f;
constexpr float kFull = 100.0f;
// stage11() adds 8 a frame, so six frames take blendVal from 0 to 48 and the seventh call ends the
// stage. By then blendVal2 stands at 6 x 8.5 = 51.
constexpr float kSplitFull = 48.0f;
constexpr float kPaintSeconds = 7.0f;
constexpr float kRubSeconds = 5.0f;
// A step per rubbing frame, not a rate per second: 300 such frames lower the holder by 1.2.
constexpr float kSinkStep = 0.004f;
constexpr float kColourRate = 0.4f;
constexpr float kGlazeSeconds = 8.0f;

void setWeights(const std::vector<eng::Ref<eng::SkinnedMeshRenderer>>& meshes, float weight) {
    for (const auto& m : meshes) {
        if (m) m->setBlendShapeWeight(0, weight);
    }
}

std::string rgba(const eng::Color& c) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
    return buffer;
}

bool touchEnded(eng::TouchPhase phase) {
    // A cancelled touch has ended too: nothing may go on as if a finger were still down.
    return phase == eng::TouchPhase::Ended || phase == eng::TouchPhase::Canceled;
}

}  // namespace

// val counts from 1 and the list from 0, so container 6 is slimeObj[5]. Callers must allow for a
// null result.
eng::GameObject* donutScript::container() const {
    return entry(slimeObj, val - 1);
}

eng::GameObject* donutScript::meshObject(
    const std::vector<eng::Ref<eng::SkinnedMeshRenderer>>& list, int i, const char* what) const {
    auto* mesh = parts_.need(list, i, what);
    return mesh ? &mesh->gameObject() : nullptr;
}

eng::GameObject* donutScript::meshObject(const eng::Ref<eng::SkinnedMeshRenderer>& mesh,
                                         const char* what) const {
    auto* m = parts_.need(mesh, what);
    return m ? &m->gameObject() : nullptr;
}

// Accepts null, so callers can pass container() or a looked-up object straight in.
void donutScript::sendAway(eng::GameObject* object) {
    if (object) activity::sendAway(eng::tweens(runtime()), object->transform(), kAway, 2.0f, 0.3f);
}

// The common end of a container's stage. It must run once per container: without it the colliders
// stay off and the count stalls, and a second call would count the same container twice.
void donutScript::stageEnds() {
    invoke("moveCam2", 1.0f);
}

// Looks the controller up anew on each call, but toldNoCream_ limits the error to one line, as
// creamStage() may ask again frame after frame.
CreamController* donutScript::cream() {
    CreamController* c =
        creamController ? creamController->getComponent<CreamController>() : nullptr;
    if (!c && !toldNoCream_) {
        toldNoCream_ = true;
        log().error(
            "donutScript: no CreamMachineCreamController on creamController; the cream "
            "stages are skipped");
    }
    return c;
}

// ---------------------------------------------------------------------------------------------
// Creation, start and the frame

void donutScript::awake() {}

void donutScript::start() {
    val = 0;
    b7Val = 0.0f;
    playB1 = playB6 = playB11 = playB14 = playB7 = false;
    blendVal = blendVal2 = 0.0f;
    // A report left over from an earlier visit is never acted on.
    creamDone = false;
    timeVal = movePos = 0.0f;
    // The rub recolours the slime's materials and fades its glaze: they become this visit's
    // own copies, so shared or cached ones are never touched and a later visit opens fresh.
    if (slime) {
        // Called for its effect alone; the returned list is dropped and rub() later reads
        // sharedMaterials.
        if (auto* renderer = slime->getComponent<eng::MeshRenderer>()) renderer->materials();
    }
    if (!selectionScene::sceneComplete) return;
    // Back to a finished activity: its panel, at once, and nothing left to pick.
    for (const auto& c : slimeObj) {
        if (c) c->setActive(false);
    }
    parts_.show(activityPanel, true, "activityPanel");
}

// The order lets results carry over within a frame: touches set val before the stages read it,
// finalMix() raises mixSlime before rub() tests it, and finish() sees the time rub() has just
// added.
void donutScript::update() {
    touchInput();
    if (playB1) stage1();
    if (playB6) stage6();
    if (playB14) stage14();
    if (playB11) stage11();
    needleStage();
    if (playB7) paintingStage();
    creamStage();
    if (countObj == kContainers) finalMix();
    rub();
    finish();
    // rub() starts this sound while the finger moves; lifting the finger silences it here, before
    // finish() would.
    if (input().touchCount() > 0 && touchEnded(input().getTouch(0).phase) && slimeS &&
        slimeS->isPlaying()) {
        slimeS->stop();
    }
}

// Acts on the first touch alone, and on the frame it begins, so dragging a finger onto a container
// or cap does not select it.
void donutScript::touchInput() {
    if (input().touchCount() == 0) return;
    const eng::Touch& touch = input().getTouch(0);
    if (touch.phase != eng::TouchPhase::Began) return;
    auto hit = activity::screenHit(runtime(), touch.position, kReach);
    if (!hit) return;
    eng::Collider& collider = *hit->collider;
    eng::GameObject& object = collider.gameObject();
    if (object.compareTag("obj")) pick(object, collider);
    if (object.compareTag("cap")) {
        collider.setEnabled(false);
        clickCap(eng::Ref<eng::GameObject>(object));
        // The new tag keeps the cap from being opened twice. Disabling the collider is not enough,
        // because paintingToolReady() turns it on again for caps 7 to 9, and the painting touch
        // would otherwise land in clickCap().
        object.setTag("caphit");
    }
}

void donutScript::pick(eng::GameObject& hit, eng::Collider& collider) {
    // The limit is the shortest of the lists that val - 1 will index. With 17 containers, 17 caps
    // and 16 marks it is 16.
    const int count = static_cast<int>(std::min(
        {static_cast<std::size_t>(kContainers), slimeObj.size(), capObj.size(), objPos.size()}));
    const auto number = activity::pickedNumber(runtime(), "donutScript", hit.name(), count);
    if (!number) return;
    // stageCounted() turns the colliders of the whole slimeObj list back on, emptied containers
    // included. This tag, not the collider, is what stops a container from being picked a second
    // time.
    hit.setTag("hitobj");
    collider.setEnabled(false);
    val = *number;
    log().info("value is " + std::to_string(val));
    auto& tw = eng::tweens(runtime());
    eng::Transform* place = entry(objPos, val - 1);
    if (place) activity::glideToMark(tw, hit.transform(), *place, 0.5f);
    if (val == 6) {
        if (auto* box = dynamic_cast<eng::BoxCollider*>(&collider)) {
            box->setCenter(glm::vec3(0.0f));
            box->setSize(glm::vec3(0.15f, 0.06f, 0.15f));
        }
        tw.scale(hit.transform(), glm::vec3(1.5f), 0.3f);
    }
    // The delay of 0.6 puts the turn after the glide to the mark, which is given 0.5.
    if (val >= 10 && val <= 12) {
        tw.rotateLocal(hit.transform(), glm::vec3(0, 90, -90), 0.5f).setDelay(0.6f);
    }
    if (val == 17 && place) tw.scale(hit.transform(), place->lossyScale(), 0.5f);
    // Blocks further picks while this container is in progress; stageCounted() lifts the block.
    disableCollider();
    invoke("moveCam", 1.0f);
    if (auto* click = parts_.need(clickS, "clickS")) {
        click->pitch = random().range(1.2f, 1.5f);
        click->play();
    }
}

void donutScript::moveCam() {
    activity::cameraToMark(runtime(), parts_.need(camPos, 0, "camPos"), 1.0f,
                           activity::whileAlive(*this, &donutScript::enableBtn));
}

// Runs once the camera move completes. Containers 6 and 10 to 12 go straight to a hold button; for
// the others the cap's collider is turned on, and a tap on it reaches clickCap() through
// touchInput().
void donutScript::enableBtn() {
    if (val >= 10 && val <= 12) {
        parts_.show(entry(UiBtns, 4), true, "UiBtns[4]");
    } else if (val == 6) {
        parts_.show(entry(UiBtns, 2), true, "UiBtns[2]");
    } else {
        activity::setCollider(parts_.need(capObj, val - 1, "capObj"), true);
    }
}

void donutScript::moveCam2() {
    activity::cameraToMark(runtime(), parts_.need(camPos, 1, "camPos"), 1.0f,
                           activity::whileAlive(*this, &donutScript::stageCounted));
}

// Counting waits for the camera's return, so finalMix(), which update() starts at 17, cannot cut
// into the last container's closing move.
void donutScript::stageCounted() {
    activity::setColliders(slimeObj, true);
    ++countObj;
}

void donutScript::disableCollider() {
    activity::setColliders(slimeObj, false);
}

void donutScript::playvib() {
    activity::softPulse(runtime());
}

void donutScript::startHaptics() {
    invokeRepeating("playvib", kHapticTick, kHapticTick);
}

// Cancels by name, so the string must match the one in startHaptics(). The stages call this too,
// as they can finish while the finger is still down.
void donutScript::stopHaptics() {
    cancelInvoke("playvib");
}

// ---------------------------------------------------------------------------------------------
// The buttons and the painting cap's fingers

void donutScript::Obj1Down() {
    // Containers 1 and 2 share this button and flag; stage1() tells them apart by val.
    playB1 = true;
    parts_.play(squishS, "squishS");
    startHaptics();
}
void donutScript::Obj1sUp() {
    playB1 = false;
    parts_.stop(squishS, "squishS");
    stopHaptics();
}

void donutScript::Obj6Down() {
    playB6 = true;
    // The pot's own look goes at the first press: its content takes over.
    if (auto* pot = parts_.need(slimeObj, 5, "slimeObj")) {
        if (auto* skin = pot->getComponent<eng::SkinnedMeshRenderer>()) skin->setEnabled(false);
    }
    parts_.play(squishS, "squishS");
    if (auto* p = parts_.need(part1, "part1")) p->play();
    startHaptics();
}
void donutScript::Obj6Up() {
    playB6 = false;
    parts_.stop(squishS, "squishS");
    stopHaptics();
}

void donutScript::Obj14Down() {
    playB14 = true;
    parts_.play(slimeS2, "slimeS2");
    startHaptics();
}
void donutScript::Obj14Up() {
    playB14 = false;
    parts_.stop(slimeS2, "slimeS2");
    stopHaptics();
}

void donutScript::Obj11Down() {
    playB11 = true;
    parts_.play(popS, "popS");
    startHaptics();
}
void donutScript::Obj11Up() {
    playB11 = false;
    parts_.stop(popS, "popS");
    stopHaptics();
}

void donutScript::Obj10Down() {
    startHaptics();
}
void donutScript::Obj10Up() {
    stopHaptics();
}

// Painting time runs while this flag is up. b7Val survives a release, so holding for 4 seconds and
// later for 3 more completes the 7 that paintingStage() asks for.
void donutScript::obj7Down() {
    playB7 = true;
}
void donutScript::obj7Up() {
    playB7 = false;
}

// ---------------------------------------------------------------------------------------------
// Openings

void donutScript::liftCap(eng::GameObject& cap) {
    // Reparenting comes first, so the local height of 1.9 is measured from this object and not
    // from the cap's earlier parent.
    activity::reparent(cap, &gameObject());
    eng::tweens(runtime()).moveLocalY(cap.transform(), 1.9f, 0.5f);
}

// Opens whichever container val names; the cap passed in is merely the object that moves. The
// branches lead to different tools: the cap itself for 7 to 9, the cream machine for 3 to 5, the
// needle for 17, and a needle or hold button chosen by tiltDone() for the rest.
void donutScript::clickCap(eng::Ref<eng::GameObject> capRef) {
    if (!capRef) return;
    eng::GameObject& cap = *capRef;
    auto& tw = eng::tweens(runtime());
    eng::GameObject* box = container();
    switch (val) {
        case 7:
        case 8:
        case 9:
            liftCap(cap);
            // The cap rises for 0.5, then comes down to 0.75 as the painting tool. Its container
            // leaves at once here, so paintingStage() later sends away the cap alone.
            tw.moveLocalY(cap.transform(), 0.75f, 0.5f)
                .setDelay(0.5f)
                .onComplete(activity::whileAlive(*this, &donutScript::paintingToolReady));
            sendAway(box);
            break;
        case 3:
        case 4:
        case 5:
            liftCap(cap);
            tw.moveLocalX(cap.transform(), 30.0f, 0.5f).setDelay(0.5f);
            // Checked before the cup is moved to coneP, so a cup that cannot be filled leaves from
            // where it stands. stageEnds() still runs, which keeps the total of 17 within reach.
            if (!cream()) {
                // No machine to pour with: the cup's stage is skipped rather than locked.
                sendAway(box);
                stageEnds();
                break;
            }
            if (box) {
                activity::reparent(*box, parts_.need(coneP, "coneP"));
                tw.rotateLocal(box->transform(), glm::vec3(-100, 180, 0), 0.5f);
                tw.moveLocalZ(box->transform(), 2.8f, 0.5f)
                    .onComplete(activity::whileAlive(*this, &donutScript::creamCupReady));
            } else {
                creamCupReady();
            }
            break;
        case 17:
            // This cap turns in place instead of being lifted off, and the needle is fetched when
            // the container's own turn completes.
            tw.rotateLocal(cap.transform(), glm::vec3(0, 0, 150), 0.5f).setDelay(0.5f);
            if (box) {
                tw.rotateLocal(box->transform(), glm::vec3(0, -90, 72), 0.5f)
                    .setDelay(0.5f)
                    .onComplete(activity::whileAlive(*this, &donutScript::container17Turned));
            }
            break;
        default:  // 1, 2, 13, 14, 15, 16
            liftCap(cap);
            tw.moveLocalX(cap.transform(), -20.0f, 0.5f).setDelay(0.5f);
            if (box) {
                tw.rotateLocal(box->transform(), glm::vec3(50, -180, 0), 0.5f)
                    .setDelay(0.5f)
                    .onComplete(activity::whileAlive(*this, &donutScript::tiltDone));
            }
            break;
    }
}

// Turns the lowered cap into a tool the finger can drag: its painters, collider and finger events
// are switched on together, and paintingStage() later switches off all but the painters.
void donutScript::paintingToolReady() {
    eng::GameObject* cap = parts_.need(capObj, val - 1, "capObj");
    if (!cap) return;
    activity::setToolDrag(*cap, true);
    for (auto* painter : cap->getComponents<kits::paint::SegmentPainter>()) {
        painter->setEnabled(true);
    }
    activity::setCollider(cap, true);
    activity::setFingerEvents(*cap, true);
}

void donutScript::creamCupReady() {
    parts_.show(creamBtn1, true, "creamBtn1");
}

// Follows the tilt of the default branch in clickCap(): 13 and 15 need the needle, 14 and 16 use
// button 3, which leaves 1 and 2 for button 0.
void donutScript::tiltDone() {
    if (val == 13 || val == 15) {
        enableNeedlePieces();
        bringNeedleIn(&donutScript::needleReady);
    } else if (val == 14 || val == 16) {
        parts_.show(entry(UiBtns, 3), true, "UiBtns[3]");
    } else {
        parts_.show(entry(UiBtns, 0), true, "UiBtns[0]");
    }
}

void donutScript::container17Turned() {
    bringNeedleIn(&donutScript::needleReadyWithPieces);
}

// The member function given as then runs when the needle arrives. If the needle or its mark is
// missing, nothing moves and then is not called.
void donutScript::bringNeedleIn(void (donutScript::*then)()) {
    auto* tool = parts_.need(needle, "needle");
    auto* mark = parts_.need(needlePos, "needlePos");
    if (!tool || !mark) return;
    eng::tweens(runtime())
        .moveLocal(tool->transform(), mark->position(), 0.5f)
        .setEase(eng::Ease::Linear)
        .onComplete(activity::whileAlive(*this, then));
}

void donutScript::needleReady() {
    if (auto* tool = parts_.need(needle, "needle")) {
        activity::setToolDrag(*tool, true);
        activity::setCollider(tool, true);
    }
}

// For container 17 the pieces become touchable after the needle has arrived; tiltDone() enables
// those of 13 and 15 before it sets out.
void donutScript::needleReadyWithPieces() {
    needleReady();
    enableNeedlePieces();
}

void donutScript::enableNeedlePieces() {
    eng::GameObject* box = container();
    // The pieces hang under the container's first child, so child(0) may be read only once
    // childCount() is known not to be zero.
    if (!box || box->transform().childCount() == 0) {
        log().error("donutScript: container " + std::to_string(val) +
                    " has no first child holding the needle's pieces");
        return;
    }
    for (eng::Transform* piece : box->transform().child(0)->children()) {
        activity::setCollider(&piece->gameObject(), true);
    }
}

// ---------------------------------------------------------------------------------------------
// The per-frame tool stages

bool donutScript::squeeze(float& weight, float step, float full) {
    // Returns true on the call after the weight fills, not on the one that fills it. With a step
    // of 1.5 and full at 100, 67 calls bring the weight to 100.5 and the 68th reports the end.
    // Releasing the button just stops the calls, so the next press resumes from the same weight.
    if (weight < full) {
        weight += step;
        return false;
    }
    return true;
}

void donutScript::stage1() {
    const auto& meshes = val == 1 ? B1 : B2;
    if (!squeeze(blendVal, 1.5f, kFull)) {
        setWeights(meshes, blendVal);
        return;
    }
    // Lowering the flag first makes this ending run once. The content is passed to letGo() along
    // with objP before sendAway() moves the container; keep that order.
    playB1 = false;
    parts_.letGo(meshObject(meshes, 0, val == 1 ? "B1" : "B2"), objP, val == 1 ? "B1[0]" : "B2[0]");
    sendAway(container());
    stageEnds();
    parts_.show(entry(UiBtns, 0), false, "UiBtns[0]");
    // blendVal is shared by the squeeze and split stages, so leaving it full would end the next
    // one at its first press.
    blendVal = 0.0f;
    // The finger may still be down when the weight fills, so the sound and the haptics stop here
    // without waiting for the release.
    parts_.stop(squishS, "squishS");
    stopHaptics();
}

void donutScript::stage6() {
    if (!squeeze(blendVal, 1.5f, kFull)) {
        if (B6) B6->setBlendShapeWeight(0, blendVal);
        return;
    }
    playB6 = false;
    parts_.letGo(meshObject(B6, "B6"), objP, "B6");
    stageEnds();  // the pot stays where it stands
    parts_.show(entry(UiBtns, 2), false, "UiBtns[2]");
    blendVal = 0.0f;
    parts_.stop(squishS, "squishS");
    stopHaptics();
    // Releasing the button leaves part1 playing; it stops here, when the pot is empty.
    if (auto* p = parts_.need(part1, "part1")) p->stop();
}

void donutScript::stage14() {
    // The same hold as stage1(), but with one mesh per container instead of a list.
    const auto& mesh = val == 14 ? B14 : B16;
    if (!squeeze(blendVal, 1.5f, kFull)) {
        if (mesh) mesh->setBlendShapeWeight(0, blendVal);
        return;
    }
    playB14 = false;
    parts_.letGo(meshObject(mesh, val == 14 ? "B14" : "B16"), objP, val == 14 ? "B14" : "B16");
    sendAway(container());
    stageEnds();
    parts_.show(entry(UiBtns, 3), false, "UiBtns[3]");
    blendVal = 0.0f;
    parts_.stop(slimeS2, "slimeS2");
    stopHaptics();
}

void donutScript::stage11() {
    const auto& meshes = val == 11 ? B11 : val == 10 ? B10 : B12;
    const char* name = val == 11 ? "B11" : val == 10 ? "B10" : "B12";
    // Drives two meshes at once, the second slightly faster than the first. At the end just the
    // second is passed to letGo() with objP; the first gets no such call before its container is
    // sent away.
    if (blendVal < kSplitFull) {
        blendVal += 8.0f;
        blendVal2 += 8.5f;
        if (val >= 10 && val <= 12) {
            if (auto* first = entry(meshes, 0)) first->setBlendShapeWeight(0, blendVal);
            if (auto* second = entry(meshes, 1)) second->setBlendShapeWeight(0, blendVal2);
        }
        return;
    }
    playB11 = false;
    parts_.letGo(meshObject(meshes, 1, name), objP, name);
    sendAway(container());
    stageEnds();
    parts_.show(entry(UiBtns, 4), false, "UiBtns[4]");
    blendVal = blendVal2 = 0.0f;
    parts_.stop(popS, "popS");
    stopHaptics();
}

// Polled each frame without a flag of its own: the shared counter in needleHit is the signal, and
// it serves containers 13, 15 and 17 alike.
void donutScript::needleStage() {
    // A count that jumps past the mark in one frame still ends the stage once: it is reset.
    if (needleHit::countParts < kNeedlePieces) return;
    if (auto* tool = parts_.need(needle, "needle")) {
        // Collider and dragging go off before the needle is sent away, so that a finger still on
        // it does not pull against the tween.
        activity::setCollider(tool, false);
        activity::setToolDrag(*tool, false);
    }
    sendAway(container());
    sendAway(needle.get());
    stageEnds();
    // Without this reset the next frame would end the stage again, and the next needle container
    // would start with a full count.
    needleHit::countParts = 0;
}

void donutScript::paintingStage() {
    // Adds frame time, so the stage lasts 7 seconds of holding at any frame rate.
    b7Val += time().deltaTime;
    log().info("value of 7 = " + eng::shortestText(b7Val));
    if (b7Val < kPaintSeconds) return;
    if (eng::GameObject* cap = parts_.need(capObj, val - 1, "capObj")) {
        // Its painter stays on: the last stroke may still land.
        activity::setToolDrag(*cap, false);
        activity::setCollider(cap, false);
        activity::setFingerEvents(*cap, false);
        sendAway(cap);
    }
    playB7 = false;
    b7Val = 0.0f;
    stageEnds();
}

void donutScript::creamStage() {
    if (!creamDone) return;
    CreamController* c = cream();
    // While isGameOver is set the method returns with creamDone still up, so the test repeats on
    // the next frame. The flag is lowered once the stage has really ended, which keeps the cup
    // from being counted twice.
    if (!c || c->isGameOver) return;
    sendAway(container());
    stageEnds();
    creamDone = false;
}

// ---------------------------------------------------------------------------------------------
// The final mix and the finish

void donutScript::finalMix() {
    activity::openMixingView(runtime(), parts_.need(camPos, 2, "camPos"), parts_.need(objP, "objP"),
                             nullptr);
    if (auto* s = parts_.need(slime, "slime")) activity::setSquish(*s, true);
    // Opens the gate for both rub() and finish(); until now a moving finger had no effect on the
    // slime.
    mixSlime = true;
    // update() tests for exactly 17, so moving on to 18 keeps the mixing view from opening again
    // on the next frame.
    countObj = kContainers + 1;  // once
}

void donutScript::rub() {
    // A finger that rests without moving does not count as rubbing, so neither the time nor the
    // sinking advances.
    if (!mixSlime || input().touchCount() == 0 ||
        input().getTouch(0).phase != eng::TouchPhase::Moved) {
        return;
    }
    log().info("working");
    auto hit = activity::screenHit(runtime(), input().getTouch(0).position, kReach);
    if (!hit || hit->collider->gameObject().name() != "slime") return;
    const float dt = time().deltaTime;
    // Reached only when the finger is over the slime, so the 5 seconds finish() waits for are real
    // rubbing time. Lifting the finger keeps what has been gathered.
    timeVal += dt;
    movePos -= kSinkStep;
    if (auto* holder = parts_.need(objP, "objP")) {
        holder->transform().setLocalPosition({0.0f, movePos, 0.0f});
    }
    eng::GameObject* body = parts_.need(slime, "slime");
    auto* renderer = body ? body->getComponent<eng::MeshRenderer>() : nullptr;
    // Time and sinking are already updated above, so a slime without a renderer still lets the
    // activity finish.
    if (!renderer) return;
    // Its own copies since the start (see there).
    const auto& materials = renderer->sharedMaterials;
    if (!materials.empty() && materials[0] && slimeEndClr) {
        activity::stirColour(*materials[0], slimeEndClr->color(), dt, kColourRate);
    }
    if (materials.size() > 1 && materials[1]) {
        // A new fade every frame of rubbing, side by side with the earlier ones, as designed.
        std::shared_ptr<eng::Material> glaze = materials[1];
        eng::tweens(runtime()).to(
            *renderer, [glaze] { return glaze->color(); },
            [glaze](const eng::Color& c) { glaze->setColor(c); }, eng::Color{1, 1, 1, 0},
            kGlazeSeconds);
    }
    if (auto own = renderer->material()) log().info(rgba(own->color()));
    // Started only when silent, since play() on every rubbing frame would keep restarting the
    // sound.
    if (slimeS && !slimeS->isPlaying()) slimeS->play();
}

void donutScript::finish() {
    // timeVal stays above 5 after the end, so it is mixSlime, lowered below, that makes the finish
    // happen once and also stops rub().
    if (timeVal < kRubSeconds || !mixSlime) return;
    log().info("stop it ");
    mixSlime = false;
    parts_.show(activityPanel, true, "activityPanel");
    parts_.stop(slimeS, "slimeS");
}

}  // namespace game
