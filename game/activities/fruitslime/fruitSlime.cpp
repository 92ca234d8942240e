/*
 * Runs a slime activity of fourteen containers taken in any order, then a stir that ends on the
 * activity panel. A tap picks a container and sets val, the camera closes in, and a cap, button or
 * piece starts that container's own stage. Held buttons raise flags that update turns into step
 * calls each frame, and the steps advance shared progress fields. A stage ends through moveCam2,
 * whose completion counts it in countObj. At fourteen the view changes and stirring runs until
 * timeVal reaches its limit.
 */
#include "game/activities/fruitslime/fruitSlime.h"

#include <string>

#include "engine/core/Text.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "game/activities/shared/ActivitySteps.h"
#include "game/app/selectionScene.h"

namespace game {

using activity::entry;
using activity::letGo;
using activity::reparent;
using activity::sendAway;
using activity::setBlend0;
using activity::setCollider;

// Some of these names are used as strings here too: moveCam, playvib and playSpray are started or
// cancelled by name, so a rename has to reach those calls as well.
void fruitSlime::reflect(eng::Reflect<fruitSlime>& r) {
    r.field("slimeObj", &fruitSlime::slimeObj)
        .field("capObj", &fruitSlime::capObj)
        .field("lipsParts", &fruitSlime::lipsParts)
        .field("paintSphare", &fruitSlime::paintSphare)
        .field("camPos", &fruitSlime::camPos)
        .field("objPos", &fruitSlime::objPos)
        .field("objP", &fruitSlime::objP)
        .field("orangeBtn", &fruitSlime::orangeBtn)
        .field("rotateObj", &fruitSlime::rotateObj)
        .field("kiviBtn", &fruitSlime::kiviBtn)
        .field("lipstickBtn", &fruitSlime::lipstickBtn)
        .field("lSbottm", &fruitSlime::lSbottm)
        .field("lipSpiece", &fruitSlime::lipSpiece)
        .field("knife", &fruitSlime::knife)
        .field("moveKnifeBtn", &fruitSlime::moveKnifeBtn)
        .field("lemonBtn", &fruitSlime::lemonBtn)
        .field("grapeObj", &fruitSlime::grapeObj)
        .field("slime", &fruitSlime::slime)
        .field("handle", &fruitSlime::handle)
        .field("handleBtn", &fruitSlime::handleBtn)
        .field("dropBtn", &fruitSlime::dropBtn)
        .field("countBlend", &fruitSlime::countBlend)
        .field("countPiece", &fruitSlime::countPiece)
        .field("countLemon", &fruitSlime::countLemon)
        .field("countDrop", &fruitSlime::countDrop)
        .field("countObj", &fruitSlime::countObj)
        .field("startBlend", &fruitSlime::startBlend)
        .field("moveLS", &fruitSlime::moveLS)
        .field("moveKnifedown", &fruitSlime::moveKnifedown)
        .field("moveLemon", &fruitSlime::moveLemon)
        .field("paintNail", &fruitSlime::paintNail)
        .field("movehandle", &fruitSlime::movehandle)
        .field("dospray", &fruitSlime::dospray)
        .field("movedrop", &fruitSlime::movedrop)
        .field("mixSlime", &fruitSlime::mixSlime)
        .field("orange", &fruitSlime::orange)
        .field("lemonPiece", &fruitSlime::lemonPiece)
        .field("strawberyPiece", &fruitSlime::strawberyPiece)
        .field("drops", &fruitSlime::drops)
        .field("orangeVal", &fruitSlime::orangeVal)
        .field("lipSval", &fruitSlime::lipSval)
        .field("moveVal", &fruitSlime::moveVal)
        .field("knifeVal", &fruitSlime::knifeVal)
        .field("nailTime", &fruitSlime::nailTime)
        .field("knifePosX", &fruitSlime::knifePosX)
        .field("lemonObj", &fruitSlime::lemonObj)
        .field("pmovval", &fruitSlime::pmovval)
        .field("part1", &fruitSlime::part1)
        .field("movePos", &fruitSlime::movePos)
        .field("timeVal", &fruitSlime::timeVal)
        .field("sprayS", &fruitSlime::sprayS)
        .field("lemonS", &fruitSlime::lemonS)
        .field("blendMS", &fruitSlime::blendMS)
        .field("popS", &fruitSlime::popS)
        .field("knifeS", &fruitSlime::knifeS)
        .field("squishS", &fruitSlime::squishS)
        .field("rotateS", &fruitSlime::rotateS)
        .field("rotateLipS", &fruitSlime::rotateLipS)
        .field("nailS", &fruitSlime::nailS)
        .field("paintS", &fruitSlime::paintS)
        .field("machineS", &fruitSlime::machineS)
        .field("clothS", &fruitSlime::clothS)
        .field("dropoS", &fruitSlime::dropoS)
        .field("waterdropS", &fruitSlime::waterdropS)
        .field("clickS", &fruitSlime::clickS)
        .field("capClickS", &fruitSlime::capClickS)
        .field("slimeS", &fruitSlime::slimeS)
        .field("slimeEndClr", &fruitSlime::slimeEndClr)
        .field("selectionPanel", &fruitSlime::selectionPanel)
        .field("activityPanel", &fruitSlime::activityPanel)
        .field("val", &fruitSlime::val)
        .method("moveCam", &fruitSlime::moveCam)
        .method("moveCam2", &fruitSlime::moveCam2)
        .method("disableCollider", &fruitSlime::disableCollider)
        .method("playvib", &fruitSlime::playvib)
        .method("playSpray", &fruitSlime::playSpray)
        .method("pressOrangeBtn", &fruitSlime::pressOrangeBtn)
        .method("stopOrangeBtn", &fruitSlime::stopOrangeBtn)
        .method("pressLemon", &fruitSlime::pressLemon)
        .method("stopLemon", &fruitSlime::stopLemon)
        .method("handleDown", &fruitSlime::handleDown)
        .method("handleup", &fruitSlime::handleup)
        .method("pressDropBtn", &fruitSlime::pressDropBtn)
        .method("stopDropBtn", &fruitSlime::stopDropBtn)
        .method("pressLipstick", &fruitSlime::pressLipstick)
        .method("stoplipstick", &fruitSlime::stoplipstick)
        .method("moveKnife", &fruitSlime::moveKnife)
        .method("stopKnife", &fruitSlime::stopKnife)
        .method("NailBtndwon", &fruitSlime::NailBtndwon)
        .method("NailBtnup", &fruitSlime::NailBtnup)
        .method("sprayDown", &fruitSlime::sprayDown)
        .method("sparyUp", &fruitSlime::sparyUp)
        .method("clickCap", &fruitSlime::clickCap)
        .routine("playBlend", &fruitSlime::playBlend);
}

namespace {

// Sizes the lists and sets the count that opens the mix. Containers are numbered from 1, so
// container n is entry n - 1 of slimeObj, capObj and objPos.
constexpr int kContainers = 14;
/// How far a tap or a stir reaches into the scene, in world units.
constexpr float kReach = 100.0f;
/// Where things go when they are done with: far enough to be off every view.
constexpr float kAway = 20.0f;
constexpr float kHapticTick = 0.1f;

constexpr float kPieceStep = 5.0f;  ///< a tapped piece's blend weight per frame
constexpr float kFull = 100.0f;     ///< a blend weight at its full shape

constexpr float kStickUp = 1.15f;
// Added once per frame, like the turn and knife steps below, so these stages are measured in
// frames while painting adds up seconds. From a height of 0 the stick would need 128 frames to
// reach 1.15, and its base would turn 384 degrees meanwhile.
constexpr float kStickStep = 0.009f;
constexpr float kBaseTurnStep = 3.0f;
constexpr float kKnifeStep = 0.02f;
// The knife's cut: a slice falls while the knife is strictly inside this window, and the
// cut is over below kCutOver. Steps of 0.02 from 1.46 in single precision land once inside.
constexpr float kSliceTop = 1.25f;
// From 1.46 the tenth step gives 1.26, above the window; the eleventh gives about 1.24, a hair
// over the bottom, and drops the slice; the twelfth gives 1.22 and ends the cut. A change to the
// step or to either limit can make the knife skip the window.
constexpr float kSliceBottom = 1.24f;
constexpr float kCutOver = 1.23f;
// Counted from 0, so there are six cuts, and lipsParts and knifePosX need six entries.
constexpr int kLastCut = 5;
constexpr float kPaintSeconds = 5.0f;
constexpr float kStirSeconds = 7.0f;

void play(const eng::Ref<eng::AudioSource>& sound) {
    if (sound) sound->play();
}

void stop(const eng::Ref<eng::AudioSource>& sound) {
    if (sound) sound->stop();
}

void setActive(const eng::Ref<eng::GameObject>& object, bool active) {
    if (object) object->setActive(active);
}

eng::GameObject* child0(eng::GameObject* object) {
    if (!object) return nullptr;
    eng::Transform* c = object->transform().child(0);
    return c ? &c->gameObject() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Start and the frame

void fruitSlime::start() {
    // These are reflected fields, so whatever they were loaded with is replaced and the run begins
    // afresh.
    countBlend = countObj = countPiece = countLemon = countDrop = 0;
    startBlend = moveLS = moveKnifedown = moveLemon = paintNail = false;
    movehandle = dospray = movedrop = mixSlime = false;
    orangeVal = lipSval = nailTime = movePos = timeVal = 0.0f;
    // pmovval is kept as given: it is the height the lipstick piece starts from.
    moveVal = pmovval;
    knifeVal = kKnifeRest;
    checkLists();

    if (selectionScene::sceneComplete) {
        // Back to a finished activity: its panel, at once, and nothing left to pick.
        for (const auto& c : slimeObj) setActive(c, false);
        setActive(selectionPanel, false);
        setActive(activityPanel, true);
    }
    if (slime) activity::setSquish(*slime, true);
}

void fruitSlime::checkLists() {
    // Said once here; where a missing entry is used later only its own effect is skipped, so
    // the stage still ends and the activity always reaches its panel.
    const auto need = [this](const char* field, std::size_t have, std::size_t needed) {
        if (have >= needed) return;
        log().error(std::string("fruitSlime: ") + field + " has " + std::to_string(have) +
                    " entries, the activity needs " + std::to_string(needed) +
                    "; what the missing ones do is skipped");
    };
    need("slimeObj", slimeObj.size(), kContainers);
    need("capObj", capObj.size(), kContainers);
    need("objPos", objPos.size(), kContainers);
    need("camPos", camPos.size(), 3);
    need("paintSphare", paintSphare.size(), 3);
    need("lipsParts", lipsParts.size(), kLastCut + 1);
    need("knifePosX", knifePosX.size(), kLastCut + 1);
    need("lemonPiece", lemonPiece.size(), 2);
    need("drops", drops.size(), 2);
    need("strawberyPiece", strawberyPiece.size(), 2);
}

// Input comes first, so the steps see what a tap has just changed. Each flag tested here is set by
// a press and cleared by the release or by the step that ends the stage. The mix test comes before
// stirStep, so the frame that opens the mix also runs its first stir.
void fruitSlime::update() {
    tapHandling();
    countCheck();
    if (startBlend) orangeStep();
    if (moveLS) lipstickStep();
    if (moveKnifedown) knifeStep();
    if (moveLemon) lemonStep();
    if (paintNail) paintStep();
    if (movehandle) handleStep();
    if (dospray) sprayStep();
    if (movedrop) dropStep();
    if (countObj == kContainers) mixSetUp();
    stirStep();
    finishCheck();
}

void fruitSlime::tapHandling() {
    if (input().touchCount() == 0) return;
    const eng::Touch& touch = input().getTouch(0);
    // A cancelled touch has ended too: the system took the finger, and the stirring sound
    // must not play on without one.
    if (touch.phase == eng::TouchPhase::Ended || touch.phase == eng::TouchPhase::Canceled) {
        if (slimeS && slimeS->isPlaying()) slimeS->stop();
    }
    if (touch.phase != eng::TouchPhase::Began) return;
    auto hit = activity::screenHit(runtime(), touch.position, kReach);
    if (!hit) return;
    // Each test sees the tags as the ones before it left them.
    eng::Collider& collider = *hit->collider;
    eng::GameObject& object = collider.gameObject();
    // A handler that accepts a tap retags the object to hitobj, hitblend or caphit. None of these
    // is tested here, so the same object is not taken twice.
    if (object.compareTag("obj")) pickContainer(object, collider);
    if (object.compareTag("blend")) tapPiece(object, collider);
    if (object.compareTag("cap")) tapCap(object, collider);
    if (object.compareTag("kivi")) tapKiwi(object);
}

eng::GameObject* fruitSlime::container(int n) const {
    return entry(slimeObj, n - 1);
}

eng::GameObject* fruitSlime::cap(int n) const {
    return entry(capObj, n - 1);
}

// Maps a painting container to its entry: 11 to 0, 12 to 1 and 9 to 2, not in number order. Other
// containers give null, so callers test the result.
eng::GameObject* fruitSlime::paintSphere(int stage) const {
    switch (stage) {
        case 11:
            return entry(paintSphare, 0);
        case 12:
            return entry(paintSphare, 1);
        case 9:
            return entry(paintSphare, 2);
        default:
            return nullptr;
    }
}

eng::Transform* fruitSlime::camera() const {
    return activity::mainCamera(runtime());
}

// Wraps a step without parameters as a tween completion for this script. A step that needs an
// argument, such as toolReady, captures its own Ref and tests it instead.
std::function<void()> fruitSlime::then(void (fruitSlime::*step)()) {
    return activity::whileAlive(*this, step);
}

// ---------------------------------------------------------------------------------------------
// Picking a container and the camera

void fruitSlime::pickContainer(eng::GameObject& hit, eng::Collider& collider) {
    // Without a number for the tapped object the tap is dropped before anything changes.
    const int count = static_cast<int>(slimeObj.size());
    const auto number = activity::pickedNumber(runtime(), "fruitSlime", hit.name(), count);
    if (!number) return;
    hit.setTag("hitobj");
    collider.setEnabled(false);
    // The cap, the steps and the tool lookups all read val, so it has to stay on this container
    // until the stage is counted.
    val = *number;
    auto& tw = eng::tweens(runtime());
    if (eng::Transform* place = entry(objPos, val - 1)) {
        activity::glideToMark(tw, hit.transform(), *place, 0.5f);
    }
    if (val == 1 || val == 5 || val == 8) tw.scale(hit.transform(), glm::vec3(0.7f), 1.0f);
    // Closes the other containers as well until stageCounted opens them again; otherwise a second
    // pick could change val in the middle of a stage.
    disableCollider();
    invoke("moveCam", 1.0f);
}

void fruitSlime::disableCollider() {
    activity::setColliders(slimeObj, false);
}

void fruitSlime::moveCam() {
    activity::cameraToMark(runtime(), entry(camPos, 0), 1.0f, then(&fruitSlime::enableBtn));
}

// Runs once the camera has arrived. Container 5 returns early because its stage has no cap to
// open. Container 4 gets its hold button here, since clickCap does no more for it than clear
// orangeVal.
void fruitSlime::enableBtn() {
    if (val == 5) {
        // The container itself becomes the spray bottle the player drags over the slime.
        if (slime) activity::setPainting(*slime, true);
        if (eng::GameObject* bottle = container(5)) activity::setToolGestures(*bottle, true);
        return;
    }
    if (val == 4) setActive(orangeBtn, true);
    setCollider(cap(val), true);
}

// The common end of a stage. Each container must come here exactly once: a second call would count
// it twice and open the mix with a container still to do, and no call would leave the colliders
// off, with nothing more to pick.
void fruitSlime::moveCam2() {
    activity::cameraToMark(runtime(), entry(camPos, 1), 1.0f, then(&fruitSlime::stageCounted));
}

void fruitSlime::stageCounted() {
    // Picked containers keep the tag "hitobj", so only the rest answer a tap.
    activity::setColliders(slimeObj, true);
    // Counted only after the camera is back, so the fourteenth container opens the mix after the
    // return move, not during it.
    ++countObj;
    log().info("value is " + std::to_string(countObj));
}

void fruitSlime::playvib() {
    activity::softPulse(runtime());
}

void fruitSlime::startHaptics() {
    // One tick at a time, however the presses come: a second press without its release must
    // not double the pulses.
    cancelInvoke("playvib");
    invokeRepeating("playvib", kHapticTick, kHapticTick);
}

void fruitSlime::stopHaptics() {
    cancelInvoke("playvib");
}

// Leaves the progress value alone, as letGoOf does, so a press after a release goes on from the
// same point.
void fruitSlime::hold(bool& flag, const eng::Ref<eng::AudioSource>& sound) {
    flag = true;
    play(sound);
    startHaptics();
}

void fruitSlime::letGoOf(bool& flag, const eng::Ref<eng::AudioSource>& sound) {
    flag = false;
    stop(sound);
    stopHaptics();
}

// ---------------------------------------------------------------------------------------------
// Caps, pieces and the kiwi

void fruitSlime::tapCap(eng::GameObject& hit, eng::Collider& collider) {
    collider.setEnabled(false);
    clickCap(eng::Ref<eng::GameObject>(hit));
    hit.setTag("caphit");
    play(capClickS);
}

void fruitSlime::clickCap(eng::Ref<eng::GameObject> capRef) {
    // Orange, lemon, handle and dropper share this progress value, and orangeStep leaves it at
    // 100. Without the reset a lemon stage opened next would go to 101 in its first frame and drop
    // its first piece at once.
    orangeVal = 0.0f;
    if (!capRef) return;
    eng::GameObject& capObject = *capRef;
    eng::Transform& capT = capObject.transform();
    auto& tw = eng::tweens(runtime());
    eng::GameObject* box = container(val);
    // The cap lifts, then slides off to the side.
    const auto liftAndSlide = [&](float y) {
        // The delay puts the two moves in a row: up until 0.5 s, sideways until 1 s.
        tw.moveLocalY(capT, y, 0.5f);
        tw.moveLocalX(capT, -kAway, 0.5f).setDelay(0.5f);
    };
    switch (val) {
        case 1:
            tw.rotateLocal(capT, glm::vec3(0, 0, 180), 0.5f);
            // The pieces get their tap colliders only now that the cap is opening. Each tapped one
            // runs playBlend, and the sixth to finish ends the stage in countCheck.
            for (eng::GameObject* piece : runtime().findGameObjectsWithTag("blend")) {
                if (piece->activeInHierarchy()) setCollider(piece, true);
            }
            break;
        case 2:
            // Hung on the activity's own object, the cap no longer follows the container when that
            // tilts or leaves. The other cases that do this need it for the same reason.
            reparent(capObject, &gameObject());
            liftAndSlide(1.9f);
            if (box) {
                if (auto* shell = box->getComponent<eng::MeshCollider>()) shell->setEnabled(true);
                // The tilt ends at 1 s and pour follows, moving the bodies to objP so that the
                // departing container does not take them along. Only the end of the departure
                // finishes the stage.
                tw.rotateLocal(box->transform(), glm::vec3(-95, 0, 0), 0.5f)
                    .setDelay(0.5f)
                    .onComplete(then(&fruitSlime::pour));
                sendAway(tw, box->transform(), kAway, 2.0f, 3.0f)
                    .onComplete(then(&fruitSlime::moveCam2));
            } else {
                // With no container to carry the tweens, the steps they would have led to are
                // called directly, so the stage still ends. The cases below that wait on a tween
                // do likewise.
                pour();
                moveCam2();
            }
            break;
        case 3:
            liftAndSlide(0.6f);
            if (box) {
                tw.rotateLocal(box->transform(), glm::vec3(-70, 0, 0), 0.5f)
                    .setDelay(0.5f)
                    .onComplete(then(&fruitSlime::lemonReady));
            } else {
                lemonReady();
            }
            break;
        case 4:
            break;
        case 6:
            reparent(capObject, &gameObject());
            // Up, then down a little to 1.6. This cap is the dropper itself: dropStep squeezes it
            // as cap(6) and sends it away at the end.
            tw.moveLocalY(capT, 2.1f, 0.5f);
            tw.moveLocalY(capT, 1.6f, 0.5f).setDelay(0.5f);
            if (box) sendAway(tw, box->transform(), kAway, 2.0f, 0.5f);
            setActive(dropBtn, true);
            break;
        case 7:
            liftAndSlide(0.6f);
            if (box) {
                tw.rotateLocal(box->transform(), glm::vec3(0, 0, 180), 0.5f)
                    .setDelay(0.5f)
                    .onComplete(then(&fruitSlime::kiwiReady));
            } else {
                kiwiReady();
            }
            break;
        case 8:
            reparent(capObject, &gameObject());
            liftAndSlide(2.4f);
            setActive(lipstickBtn, true);
            break;
        case 9:
        case 11:
        case 12:
            // In these three cases the cap is the painting tool. It rises, waits until 0.7 s and
            // reaches working height at 1.2 s; only then does toolReady turn on dragging and
            // painting.
            reparent(capObject, &gameObject());
            tw.moveLocalY(capT, 2.06f, 0.5f);
            activity::setFingerEvents(capObject, true);
            tw.moveLocalY(capT, 0.67f, 0.5f)
                .setDelay(0.7f)
                .onComplete([self = eng::Ref<fruitSlime>(this), capRef] {
                    if (self) self->toolReady(capRef);
                });
            if (box) sendAway(tw, box->transform(), -kAway, 0.5f, 0.5f);
            break;
        case 10:
            reparent(capObject, &gameObject());
            liftAndSlide(1.9f);
            if (box) {
                tw.rotateLocal(box->transform(), glm::vec3(-17, 35, -165), 0.5f)
                    .setDelay(0.5f)
                    .onComplete(then(&fruitSlime::grapePour));
            } else {
                grapePour();
            }
            break;
        case 13:
        case 14:
            reparent(capObject, &gameObject());
            liftAndSlide(1.9f);
            // One handle serves both containers. The first of the two stages sends it away with
            // its shape reset, so it is brought back here each time.
            if (handle) {
                tw.moveLocalY(handle->transform(), 1.87f, 0.5f);
                tw.moveLocalX(handle->transform(), 0.0f, 0.5f)
                    .setDelay(0.7f)
                    .onComplete(then(&fruitSlime::handleReady));
            } else {
                handleReady();
            }
            break;
        default:
            break;
    }
}

// Hands the bodies to physics, with kinematic off and gravity and collider on, and moves them from
// the container to objP.
void fruitSlime::pour() {
    for (const auto& body : lemonObj) {
        if (!body) continue;
        body->setKinematic(false);
        body->setUseGravity(true);
        setCollider(&body->gameObject(), true);
        reparent(body->gameObject(), objP.get());
    }
    play(dropoS);
}

void fruitSlime::lemonReady() {
    setActive(lemonBtn, true);
}

void fruitSlime::kiwiReady() {
    setCollider(kiviBtn.get(), true);
}

void fruitSlime::handleReady() {
    setActive(handleBtn, true);
}

// The grape has to change parent before the container is sent off, or it would travel with it. Its
// squash to 1.3 by 0.55 starts after half a second.
void fruitSlime::grapePour() {
    auto& tw = eng::tweens(runtime());
    if (grapeObj) {
        reparent(*grapeObj, objP.get());
        activity::makeFall(*grapeObj);
        tw.scale(grapeObj->transform(), glm::vec3(1.3f, 0.55f, 1.3f), 0.5f).setDelay(0.5f);
    }
    if (eng::GameObject* box = container(10)) {
        sendAway(tw, box->transform(), kAway, 2.0f, 0.5f).onComplete(then(&fruitSlime::moveCam2));
    } else {
        moveCam2();
    }
}

// paintStep undoes this when the time is up: gestures, painting and sphere go off again. Clearing
// nailTime gives each tool its full five seconds.
void fruitSlime::toolReady(eng::Ref<eng::GameObject> tool) {
    if (tool) activity::setToolDrag(*tool, true);
    if (slime) activity::setPainting(*slime, true);
    if (eng::GameObject* sphere = paintSphere(val)) sphere->setActive(true);
    nailTime = 0.0f;
}

void fruitSlime::tapPiece(eng::GameObject& hit, eng::Collider& collider) {
    // The tap collider goes; the piece's second collider catches it in the bowl.
    runtime().destroy(collider);
    startCoroutine(playBlend(eng::Ref<eng::GameObject>(hit)));
    play(blendMS);
    hit.setTag("hitblend");
}

// playBlend deforms container 7, not the tapped object, and then ends the stage through moveCam2.
// The new tag at the end keeps a second tap from ending it twice.
void fruitSlime::tapKiwi(eng::GameObject& hit) {
    startCoroutine(playBlend(eng::Ref<eng::GameObject>(hit)));
    if (kiviBtn) reparent(*kiviBtn, objP.get());
    activity::makeFall(hit);
    eng::tweens(runtime()).scale(hit.transform(), glm::vec3(1.3f, 0.2f, 1.3f), 0.5f).setDelay(0.5f);
    play(popS);
    hit.setTag("caphit");
}

// Serves containers 1 and 7, told apart by val as the routine begins. The weight goes 0, 5 and so
// on to 95, one step a frame, so both take twenty frames before their closing steps.
eng::Routine fruitSlime::playBlend(eng::Ref<eng::GameObject> obj) {
    if (val == 1) {
        for (float i = 0.0f; i < kFull; i += kPieceStep) {
            // Tested again after each wait, because the piece may have been destroyed between two
            // frames.
            if (!obj) co_return;
            setBlend0(obj.get(), i);
            setBlend0(child0(obj.get()), i);
            co_await eng::nextFrame();
        }
        if (!obj) co_return;
        // Counted whatever the piece lacks: the stage must end with its sixth tap.
        setCollider(obj.get(), true);
        if (auto* body = obj->getComponent<eng::Rigidbody>()) {
            body->setKinematic(false);
            body->setUseGravity(true);
            body->addForce(glm::vec3(0, 0, -50));
        }
        reparent(*obj, objP.get());
        // Every tapped piece has its own routine, so several can be changing at once. Counting at
        // the release, not at the tap, keeps the container in place until the sixth piece is out.
        ++countBlend;
    } else if (val == 7) {
        for (float i = 0.0f; i < kFull; i += kPieceStep) {
            setBlend0(container(7), i);
            co_await eng::nextFrame();
        }
        if (eng::GameObject* box = container(7)) {
            sendAway(eng::tweens(runtime()), box->transform(), kAway, 2.0f);
        }
        moveCam2();
    }
}

void fruitSlime::countCheck() {
    // Cleared below in the same pass, so the stage ends once. val still names container 1, as
    // nothing else can be picked before the stage is counted.
    if (countBlend != 6) return;
    if (eng::GameObject* box = container(val)) {
        sendAway(eng::tweens(runtime()), box->transform(), kAway, 2.0f);
    }
    countBlend = 0;
    moveCam2();
}

// ---------------------------------------------------------------------------------------------
// Squeeze stages: orange, lemon, handle, dropper

void fruitSlime::pressOrangeBtn() {
    startBlend = true;
    play(squishS);
    play(rotateS);
    startHaptics();
    if (!rotateObj) return;
    // A fresh full turn every 5 s from where it stands; the paused one it replaces goes.
    auto& tw = eng::tweens(runtime());
    tw.killAll(*rotateObj);
    tw.rotateLocal(rotateObj->transform(), glm::vec3(0, 360, 0), 5.0f,
                   eng::RotateMode::LocalAxisAdd)
        .setEase(eng::Ease::Linear)
        .setLoops(-1, eng::LoopType::Incremental);
}

void fruitSlime::stopOrangeBtn() {
    startBlend = false;
    stop(squishS);
    stop(rotateS);
    stopHaptics();
    // Paused, so the object stands at the angle it has reached; the next press starts its new turn
    // from there.
    if (rotateObj) eng::tweens(runtime()).pauseAll(*rotateObj);
}

void fruitSlime::orangeStep() {
    // One unit per held frame: the hundredth writes 100 and returns, and the one after it ends the
    // stage. A release keeps orangeVal, so short presses add up.
    if (orangeVal < kFull) {
        orangeVal += 1.0f;
        for (const auto& part : orange) {
            if (part) part->setBlendShapeWeight(0, orangeVal);
        }
        return;
    }
    startBlend = false;
    // The squeezed parts go to objP first, so they stay behind when the container is sent away.
    for (const auto& part : orange) {
        if (part) reparent(part->gameObject(), objP.get());
    }
    if (eng::GameObject* box = container(4)) {
        sendAway(eng::tweens(runtime()), box->transform(), kAway, 2.0f);
    }
    moveCam2();
    setActive(orangeBtn, false);
    stop(squishS);
    stop(rotateS);
    stopHaptics();
}

void fruitSlime::pressLemon() {
    hold(moveLemon, lemonS);
}

void fruitSlime::stopLemon() {
    letGoOf(moveLemon, lemonS);
}

// Two squeezes in one stage, a hundred held frames each. countLemon picks the mesh; at 100 the
// piece is let go to objP and the weight starts over, and after the second piece the stage ends. A
// missing piece still takes its hundred frames, so the end is reached either way.
void fruitSlime::lemonStep() {
    log().error("wp");
    if (orangeVal > kFull) return;
    log().error("w1p");
    orangeVal += 1.0f;
    eng::SkinnedMeshRenderer* piece = entry(lemonPiece, countLemon);
    if (piece) piece->setBlendShapeWeight(0, orangeVal);
    if (orangeVal < kFull) return;
    orangeVal = 0.0f;
    if (piece) letGo(piece->gameObject(), objP.get());
    if (countLemon == 0) {
        countLemon = 1;  // the second piece follows while the button stays held
        return;
    }
    moveLemon = false;
    setActive(lemonBtn, false);
    if (eng::GameObject* box = container(3)) {
        sendAway(eng::tweens(runtime()), box->transform(), kAway, 2.0f);
    }
    moveCam2();
    stop(lemonS);
    stopHaptics();
}

void fruitSlime::handleDown() {
    hold(movehandle, machineS);
}

void fruitSlime::handleup() {
    letGoOf(movehandle, machineS);
}

// Two units a frame, so 50 held frames press the first child of the handle and that of the
// container together. One pass ends the holding, and the stage itself ends later, through
// handleLift.
void fruitSlime::handleStep() {
    if (orangeVal > kFull) return;
    orangeVal += 2.0f;
    eng::GameObject* box = container(val);
    setBlend0(child0(handle.get()), orangeVal);
    setBlend0(child0(box), orangeVal);
    if (orangeVal < kFull) return;
    orangeVal = 0.0f;
    setActive(handleBtn, false);
    movehandle = false;
    stop(machineS);
    auto& tw = eng::tweens(runtime());
    if (box) {
        if (eng::GameObject* pressed = child0(box); pressed && handle) {
            // The pressed mesh changes over to the handle before the container leaves, so it rises
            // with the handle instead of going away with the container.
            reparent(*pressed, handle.get());
        }
        sendAway(tw, box->transform(), kAway, 2.0f, 0.3f);
    }
    if (handle) {
        tw.moveLocalY(handle->transform(), 1.95f, 0.4f)
            .setDelay(0.7f)
            .onComplete(then(&fruitSlime::handleLift));
    } else {
        handleLift();
    }
    stopHaptics();
}

// Runs at the top of the handle's rise. The weight goes back to 0 so the handle is unpressed for
// the other container. Container 13 lets go entry 0 and container 14 entry 1; the stage is over
// once the handle has gone.
void fruitSlime::handleLift() {
    setBlend0(child0(handle.get()), 0.0f);
    const int piece = val == 13 ? 0 : val == 14 ? 1 : -1;
    if (eng::SkinnedMeshRenderer* strawberry = entry(strawberyPiece, piece)) {
        letGo(strawberry->gameObject(), objP.get());
    }
    play(clothS);
    if (handle) {
        sendAway(eng::tweens(runtime()), handle->transform(), kAway, 1.0f, 0.5f)
            .onComplete(then(&fruitSlime::moveCam2));
    } else {
        moveCam2();
    }
}

void fruitSlime::pressDropBtn() {
    hold(movedrop, nullptr);
}

void fruitSlime::stopDropBtn() {
    letGoOf(movedrop, nullptr);
}

// Ten units a frame, so a cycle takes ten held frames. Cycles 0 and 1 each grow one entry of drops
// and let it fall at 100, and cycle 2 ends the stage, after thirty held frames in all.
void fruitSlime::dropStep() {
    if (orangeVal > kFull) return;
    orangeVal += 10.0f;
    const bool dropping = countDrop == 0 || countDrop == 1;
    if (dropping) {
        if (auto* drop = entry(drops, countDrop)) drop->setBlendShapeWeight(0, orangeVal);
        // The dropper is squeezed in step with the growing drop. Its weight stays at 100 when the
        // first drop falls and goes to 10 in the next held frame.
        setBlend0(cap(6), orangeVal);
    }
    if (orangeVal < kFull) return;
    if (dropping) {
        if (auto* drop = entry(drops, countDrop)) {
            eng::GameObject& d = drop->gameObject();
            reparent(d, objP.get());
            activity::makeFall(d);
            setCollider(&d, true);
        }
        play(waterdropS);
    } else {
        // The third cycle changes nothing: it only ends the stage.
        setActive(dropBtn, false);
        if (eng::GameObject* dropper = cap(6)) {
            sendAway(eng::tweens(runtime()), dropper->transform(), kAway, 1.0f, 0.5f)
                .onComplete(then(&fruitSlime::moveCam2));
        } else {
            moveCam2();
        }
        movedrop = false;
        stopHaptics();
    }
    orangeVal = 0.0f;
    ++countDrop;
}

// ---------------------------------------------------------------------------------------------
// Lipstick and knife

void fruitSlime::pressLipstick() {
    hold(moveLS, rotateLipS);
}

void fruitSlime::stoplipstick() {
    letGoOf(moveLS, rotateLipS);
}

// Each held frame turns the base three degrees and raises the piece by 0.009. Both values survive
// a release, so the next press goes on from there.
void fruitSlime::lipstickStep() {
    if (moveVal < kStickUp) {
        lipSval += kBaseTurnStep;
        if (lSbottm) lSbottm->transform().setEulerAngles(glm::vec3(0, lipSval, 0));
        moveVal += kStickStep;
        if (lipSpiece) lipSpiece->transform().setLocalPosition(glm::vec3(0, moveVal, 0));
        return;
    }
    // Container 8 is only half done here. moveCam2 is left to knifeStep, because the six cuts must
    // come before the container is counted.
    moveLS = false;
    setActive(lipstickBtn, false);
    stop(rotateLipS);
    auto& tw = eng::tweens(runtime());
    // Together: the lipstick lies down beside the bowl, the camera closes in on its tip and
    // the knife slides over it.
    if (eng::GameObject* box = container(8)) {
        tw.rotateLocal(box->transform(), glm::vec3(0, 20, -90), 0.5f).setDelay(0.5f);
        tw.moveLocalX(box->transform(), -0.89f, 0.5f).setDelay(0.5f);
    }
    if (eng::Transform* cam = camera()) {
        tw.moveLocal(*cam, glm::vec3(-0.02f, 2.17f, -1.51f), 0.4f)
            .setEase(eng::Ease::Linear)
            .setDelay(0.3f);
    }
    if (knife) {
        tw.moveLocalX(knife->transform(), -0.052f, 0.5f)
            .setDelay(0.5f)
            .onComplete(then(&fruitSlime::knifeReady));
    } else {
        knifeReady();
    }
    stopHaptics();
}

void fruitSlime::knifeReady() {
    setActive(moveKnifeBtn, true);
}

void fruitSlime::moveKnife() {
    hold(moveKnifedown, knifeS);
}

void fruitSlime::stopKnife() {
    letGoOf(moveKnifedown, knifeS);
}

// The height is kept in knifeVal, so a release leaves the knife where it is and the next press
// carries on down. A cut takes the same number of frames when the knife or a slice is missing.
void fruitSlime::knifeStep() {
    knifeVal -= kKnifeStep;
    if (knife) {
        eng::Transform& t = knife->transform();
        const glm::vec3 p = t.localPosition();
        t.setLocalPosition(glm::vec3(p.x, knifeVal, p.z));
    }
    if (knifeVal > kSliceBottom && knifeVal < kSliceTop) {
        if (eng::GameObject* slice = entry(lipsParts, countPiece)) letGo(*slice, objP.get());
        return;
    }
    if (knifeVal >= kCutOver) return;
    // The cut is over; it stops itself, so each cut needs a press of its own.
    knifeVal = kKnifeRest;
    moveKnifedown = false;
    auto& tw = eng::tweens(runtime());
    // Entry countPiece is where the knife goes after that cut; the first cut is made at -0.052,
    // set by lipstickStep. The range test keeps a short knifePosX from being read past its end.
    if (knife && countPiece >= 0 && countPiece < static_cast<int>(knifePosX.size())) {
        eng::Transform& t = knife->transform();
        tw.moveLocal(t,
                     glm::vec3(knifePosX[static_cast<std::size_t>(countPiece)], kKnifeRest,
                               t.localPosition().z),
                     0.2f);
    }
    stop(knifeS);
    stopHaptics();
    // Cuts 0 to 4 only move on to the next slice; cut 5 goes on below and ends the stage.
    if (countPiece < kLastCut) {
        ++countPiece;
        return;
    }
    if (knife) {
        sendAway(tw, knife->transform(), kAway, 0.5f, 0.5f).onComplete(then(&fruitSlime::moveCam2));
    } else {
        moveCam2();
    }
    if (eng::GameObject* box = container(8)) sendAway(tw, box->transform(), kAway, 2.0f);
    setActive(moveKnifeBtn, false);
}

// ---------------------------------------------------------------------------------------------
// Painting and spray

void fruitSlime::NailBtndwon() {
    paintNail = true;
    // Container 11 has a sound of its own, and 9 and 12 share the other. The release stops both,
    // so it need not know which one was playing.
    play(val == 11 ? nailS : paintS);
    startHaptics();
}

void fruitSlime::NailBtnup() {
    paintNail = false;
    stop(paintS);
    stop(nailS);
    stopHaptics();
}

// Only time with the button held counts, over as many presses as it takes, since NailBtnup leaves
// nailTime alone. At five seconds the tool is put away and the stage ends.
void fruitSlime::paintStep() {
    nailTime += time().deltaTime;
    if (nailTime < kPaintSeconds) return;
    auto& tw = eng::tweens(runtime());
    if (eng::GameObject* tool = cap(val)) {
        activity::setToolGestures(*tool, false);
        sendAway(tw, tool->transform(), kAway, 2.0f);
    }
    if (eng::GameObject* sphere = paintSphere(val)) sphere->setActive(false);
    paintNail = false;
    nailTime = 0.0f;
    if (slime) activity::setPainting(*slime, false);
    moveCam2();
    stop(nailS);
    stop(paintS);
    stopHaptics();
}

// The particles and the timing start at once, but the sound waits the half second the bottle takes
// to tilt.
void fruitSlime::sprayDown() {
    if (eng::GameObject* bottle = container(5)) {
        eng::tweens(runtime()).rotateLocal(bottle->transform(), glm::vec3(0, 0, 95), 0.5f);
    }
    if (part1) part1->play();
    dospray = true;
    invoke("playSpray", 0.5f);
    startHaptics();
}

void fruitSlime::sparyUp() {
    if (eng::GameObject* bottle = container(5)) {
        eng::tweens(runtime()).rotateLocal(bottle->transform(), glm::vec3(0, 0, 0), 0.5f);
    }
    if (part1) part1->stop();
    dospray = false;
    cancelInvoke("playSpray");
    stop(sprayS);
    stopHaptics();
}

void fruitSlime::playSpray() {
    play(sprayS);
}

// Uses the same nailTime and limit as paintStep. toolReady does not run for container 5, so this
// stage relies on start and on paintStep having left nailTime at 0.
void fruitSlime::sprayStep() {
    nailTime += time().deltaTime;
    if (nailTime < kPaintSeconds) return;
    if (eng::GameObject* bottle = container(5)) {
        activity::setToolGestures(*bottle, false);
        sendAway(eng::tweens(runtime()), bottle->transform(), kAway, 2.0f);
    }
    dospray = false;
    nailTime = 0.0f;
    if (slime) activity::setPainting(*slime, false);
    if (part1) part1->stop();
    moveCam2();
    // A press shorter than half a second leaves the spray sound pending; the stage is over,
    // so it must not start (and loop) now.
    cancelInvoke("playSpray");
    stop(sprayS);
    stopHaptics();
}

// ---------------------------------------------------------------------------------------------
// Mixing and the finish

void fruitSlime::mixSetUp() {
    activity::openMixingView(runtime(), entry(camPos, 2), objP.get(), slime.get());
    mixSlime = true;
    countObj = kContainers + 1;  // once
}

void fruitSlime::stirStep() {
    if (!mixSlime) return;
    // timeVal and movePos are handed over for stirFrame to advance. Nothing else here changes them
    // after start, and finishCheck reads timeVal to know when to stop.
    activity::stirFrame(runtime(),
                        {.slime = slime.get(),
                         .holder = objP.get(),
                         .endColour = slimeEndClr.get(),
                         .sound = slimeS.get(),
                         .reach = kReach},
                        timeVal, movePos);
}

// At seven seconds mixSlime goes false, which stops the stirring and also keeps this from running
// again while timeVal stays at its limit, so the panel is raised once.
void fruitSlime::finishCheck() {
    if (timeVal < kStirSeconds || !mixSlime) return;
    log().info("stop it ");
    if (slime) activity::fadePaint(*slime);
    mixSlime = false;
    setActive(activityPanel, true);
}

}  // namespace game
