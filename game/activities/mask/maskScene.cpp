/*
 * Runs the mask activity as a chain of stages, driven by update() and by tween completions. A
 * tween brings an object into place and its completion step raises a flag; while the flag is up,
 * touches or frames advance that stage, and its last pass clears the flag and starts the next
 * tween. The pour and the poundings listen to the first touch, while the spin and the squeeze run
 * only while startRotate or playBlend1 has them switched on. bVal is handed from stage to stage,
 * so each one must leave it at the value the next expects. Missing scene objects are skipped so
 * that the chain still reaches the next scene.
 */
#include "game/activities/mask/maskScene.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/activities/shared/ActivitySteps.h"
#include "game/activities/shared/SelectColor.h"

namespace game {

// The strings are the names by which values and calls are found: createObj and loadScene are also
// scheduled by name in this file, so renaming one means changing its invoke call too. countItm and
// maskVal are static and therefore go through staticField.
void maskScene::reflect(eng::Reflect<maskScene>& r) {
    r.field("mortar", &maskScene::mortar)
        .field("pestle", &maskScene::pestle)
        .field("objP", &maskScene::objP)
        .field("mainObj", &maskScene::mainObj)
        .field("scaleP", &maskScene::scaleP)
        .field("bowl", &maskScene::bowl)
        .field("morterBtn", &maskScene::morterBtn)
        .field("machine", &maskScene::machine)
        .field("pestleBtn", &maskScene::pestleBtn)
        .field("rotateBtn", &maskScene::rotateBtn)
        .field("mortarP", &maskScene::mortarP)
        .field("tray", &maskScene::tray)
        .staticField("countItm", &maskScene::countItm)
        .field("p1", &maskScene::p1)
        .field("jar", &maskScene::jar)
        .field("jarObj", &maskScene::jarObj)
        .field("moveMortar", &maskScene::moveMortar)
        .field("moveJar", &maskScene::moveJar)
        .field("rotateSlime", &maskScene::rotateSlime)
        .field("move2mortar", &maskScene::move2mortar)
        .field("morterBlend", &maskScene::morterBlend)
        .field("movePslime", &maskScene::movePslime)
        .field("playLiquid", &maskScene::playLiquid)
        .field("rotateMortar", &maskScene::rotateMortar)
        .field("count", &maskScene::count)
        .field("objVal", &maskScene::objVal)
        .field("slime1", &maskScene::slime1)
        .field("pestleSlime", &maskScene::pestleSlime)
        .field("machineSlime", &maskScene::machineSlime)
        .field("maskLiquid", &maskScene::maskLiquid)
        .field("maskRemoving", &maskScene::maskRemoving)
        .field("partMachine", &maskScene::partMachine)
        .field("partDrop", &maskScene::partDrop)
        .field("part2", &maskScene::part2)
        .field("dustPart", &maskScene::dustPart)
        .field("liquidVal", &maskScene::liquidVal)
        .field("rotateVal", &maskScene::rotateVal)
        .field("timeVal", &maskScene::timeVal)
        .staticField("maskVal", &maskScene::maskVal)
        .field("Pmat", &maskScene::Pmat)
        .field("mortarS", &maskScene::mortarS)
        .field("createS", &maskScene::createS)
        .field("morterRotateS", &maskScene::morterRotateS)
        .field("slimeS", &maskScene::slimeS)
        .field("machineS", &maskScene::machineS)
        .field("slimeMat", &maskScene::slimeMat)
        .field("selectionPanel", &maskScene::selectionPanel)
        .field("partColor", &maskScene::partColor)
        .field("bVal", &maskScene::bVal)
        .method("selectMask", &maskScene::selectMask)
        .method("startRotate", &maskScene::startRotate)
        .method("stopRotate", &maskScene::stopRotate)
        .method("playBlend1", &maskScene::playBlend1)
        .method("stopBlend1", &maskScene::stopBlend1)
        .method("rotatePestle", &maskScene::rotatePestle)
        .method("createObj", &maskScene::createObj)
        .method("loadScene", &maskScene::loadScene);
}

using activity::entry;

namespace {

constexpr float kReach = 100.0f;
// Pieces fall until objVal reaches 8; the ninth createObj call drops nothing and ends the pour.
constexpr int kPieces = 8;
constexpr float kDropEvery = 0.2f;
constexpr float kAwayLeft = -13.0f;
constexpr float kRestHeight = 2.87f;
constexpr float kSpinSeconds = 4.0f;
// Added per frame, while the length of the spin is measured in seconds. At 60 frames a second, 4 s
// is 240 frames, or 720 degrees.
constexpr float kSpinStep = 3.0f;   // degrees a frame
constexpr float kTintRate = 0.2f;   // of the way to the mask's colour, per second
constexpr float kPourFull = 79.0f;  // the bowl's slime, poured out
constexpr float kPourStep = 0.5f;
constexpr float kPounded = 100.0f;  // the mix's weight as the second pounding begins
constexpr float kPoundStep = 10.0f;
constexpr float kFull = 99.0f;  // squeeze, fill and liquid mask
constexpr float kSceneDelay = 2.0f;
const char* const kNextScene = "character";

// Where a pound lands: the hit point's world x and z strictly inside.
struct Area {
    float minX, maxX, minZ, maxZ;
    // Height is ignored and the edges are outside. A hit at x 0.5, z 6.4 counts in the first
    // pounding (z below 6.46) but not in the second (z below 6.3).
    bool holds(const glm::vec3& p) const {
        return p.x > minX && p.x < maxX && p.z > minZ && p.z < maxZ;
    }
};
constexpr Area kFirstPounding{-0.5f, 1.2f, 4.96f, 6.46f};
constexpr Area kSecondPounding{-0.6f, 1.0f, 4.8f, 6.3f};

/// Where the screen ray through `px` lands, when that is inside `area`.
std::optional<glm::vec3> poundPoint(const eng::Runtime& runtime, glm::vec2 px, const Area& area) {
    auto hit = activity::screenHit(runtime, px, kReach);
    if (!hit || !area.holds(hit->point)) return std::nullopt;
    return hit->point;
}

// Null in, null out: a missing object can be passed straight on to tweenThen, which then runs its
// step without a tween.
eng::Transform* transformOf(eng::GameObject* object) {
    return object ? &object->transform() : nullptr;
}

eng::Transform* transformOf(eng::Component* component) {
    return component ? &component->gameObject().transform() : nullptr;
}

void setMaterial(eng::Renderer* renderer, const std::shared_ptr<eng::Material>& material) {
    if (renderer && material) renderer->setSharedMaterial(material);
}

}  // namespace

// With five jars and six entries in each other list this gives 5, so selectMask refuses mask 6
// instead of indexing past the jars.
int maskScene::masks() const {
    // Every per-mask list must reach the mask: the shortest one says how many there are.
    return static_cast<int>(
        std::min({jar.size(), jarObj.size(), dustPart.size(), Pmat.size(), partColor.size()}));
}

// `make` returns its tween so that the completion can be attached, and any delay set there also
// holds back the step. Since the step may run before this call returns, a caller must not
// afterwards overwrite a flag or value that the step sets.
template <class MakeTween>
void maskScene::tweenThen(eng::Transform* target, MakeTween make, void (maskScene::*step)()) {
    // Without the object the tween would move, the step it leads to runs at once: a missing
    // part costs its motion, never the rest of the activity.
    if (target) {
        make(eng::tweens(runtime()), *target).onComplete(activity::whileAlive(*this, step));
    } else {
        (this->*step)();
    }
}

// maskVal is 1-based, so before a choice the index is -1 and the result is null; spin() then
// leaves the colours alone.
const eng::Material* maskScene::maskMaterial() const {
    const int m = maskVal - 1;
    return m >= 0 && m < static_cast<int>(Pmat.size()) ? Pmat[static_cast<std::size_t>(m)].get()
                                                       : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Start and the choice

void maskScene::start() {
    // countItm and maskVal are static and outlive the scene, so a second visit would begin with
    // the old pound count and mask if they were not cleared here.
    countItm = 0;
    liquidVal = rotateVal = timeVal = 0.0f;
    moveMortar = moveJar = rotateSlime = move2mortar = false;
    morterBlend = movePslime = playLiquid = rotateMortar = false;
    count = objVal = 0;
    maskVal = 0;

    // The colour number is 0-based, unlike the mask number: colour 0 takes slimeMat[0], while mask
    // 1 takes Pmat[0].
    const int colour = SelectColor::colorVal;
    const auto* material = colour >= 0 && colour < static_cast<int>(slimeMat.size())
                               ? slimeMat[static_cast<std::size_t>(colour)].get()
                               : nullptr;
    if (!material) {
        // The bowl keeps its authored slime rather than turning blank.
        log().error("maskScene: no slime material for colour " + std::to_string(colour) +
                    "; the bowl keeps its own");
    } else if (auto* bowlSlime = parts_.need(slime1, "slime1")) {
        bowlSlime->setSharedMaterial(slimeMat[static_cast<std::size_t>(colour)]);
    }
}

// Validates the choice, brings in the jar, and dresses the piles, mass, slimes and emitters for
// the mask. maskVal must be set before the first perMask call, which reads its index from it.
void maskScene::selectMask(int val) {
    if (val < 1 || val > masks()) {
        std::string line = "maskScene: no mask ";
        line += std::to_string(val);
        line += " (the scene has masks 1 to ";
        line += std::to_string(masks());
        line += "); nothing chosen";
        log().error(line);
        return;
    }
    maskVal = val;
    // The range check above makes m a valid index in every list that masks() measures, so Pmat[m]
    // and partColor[m] need no check of their own. An entry may still be null.
    const auto m = static_cast<std::size_t>(val - 1);
    auto& tw = eng::tweens(runtime());
    parts_.show(selectionPanel, false, "selectionPanel");

    eng::GameObject* theJar = perMask(jar, "jar");
    if (theJar) theJar->setActive(true);
    tweenThen(
        transformOf(theJar),
        [](eng::Tweens& t, eng::Transform& j) {
            return t.moveLocalX(j, 0.67f, 0.5f).setEase(eng::Ease::Linear);
        },
        &maskScene::jarArrived);

    if (auto* spinner = transformOf(parts_.need(partMachine, "partMachine"))) {
        tw.rotateLocal(*spinner, glm::vec3(0.0f, 360.0f, 0.0f), 0.5f, eng::RotateMode::LocalAxisAdd)
            .setLoops(-1, eng::LoopType::Incremental);
    }

    // setMaterial ignores a null material, so an empty entry costs one error line and the
    // assignments below change nothing.
    const auto& material = Pmat[m];
    if (!material)
        log().error("maskScene: no Pmat[" + std::to_string(m) + "]; the mask keeps its looks");
    for (int i = 0; i < static_cast<int>(p1.size()); ++i) {
        if (auto* pile = parts_.need(p1, i, "p1"))
            setMaterial(pile->getComponent<eng::Renderer>(), material);
    }
    if (auto* mass = parts_.need(mainObj, "mainObj"))
        setMaterial(mass->getComponent<eng::Renderer>(), material);
    setMaterial(parts_.need(pestleSlime, "pestleSlime"), material);
    setMaterial(parts_.need(machineSlime, "machineSlime"), material);
    setMaterial(parts_.need(maskLiquid, "maskLiquid"), material);

    for (const auto* emitter : {&partDrop, &partMachine, &part2}) {
        if (auto* e = emitter->get()) e->startColor = partColor[m];
    }
    setMaterial(parts_.need(maskRemoving, "maskRemoving"), material);
}

void maskScene::jarArrived() {
    moveJar = true;
}

// ---------------------------------------------------------------------------------------------
// The frame

void maskScene::update() {
    touchInput();
    if (rotateMortar) spin();
    if (rotateSlime) slimePour();
    if (morterBlend) squeeze();
    if (movePslime) machineFill();
    if (playLiquid) liquidMask();
}

// Only touch 0 counts. The jar pours when a finger lifts, while a pound needs a finger coming
// down, so holding or dragging gives one pound and not one per frame.
void maskScene::touchInput() {
    if (input().touchCount() == 0) return;
    const eng::Touch& touch = input().getTouch(0);
    if (touch.phase == eng::TouchPhase::Ended && moveJar) {
        pour();
        // Cleared at once so that another lifted finger cannot start a second pour while the jar
        // is still turning.
        moveJar = false;
    }
    if (touch.phase != eng::TouchPhase::Began) return;
    if (moveMortar) {
        if (auto at = poundPoint(runtime(), touch.position, kFirstPounding)) pound1(*at);
    }
    if (move2mortar) {
        if (auto at = poundPoint(runtime(), touch.position, kSecondPounding)) pound2(*at);
    }
}

// ---------------------------------------------------------------------------------------------
// The pour

void maskScene::pour() {
    tweenThen(
        transformOf(perMask(jar, "jar")),
        [](eng::Tweens& t, eng::Transform& j) {
            return t.rotateLocal(j, glm::vec3(0.0f, 0.0f, -180.0f), 0.3f);
        },
        &maskScene::startPouring);
}

void maskScene::startPouring() {
    // The first piece falls 0.2 s after the jar has turned and the eighth at 1.6 s; the call at
    // 1.8 s finds objVal at 8 and closes the pour.
    invokeRepeating("createObj", kDropEvery, kDropEvery);
}

// Each scheduled call drops one piece from the jar's child 0, until the call that finds all pieces
// dropped stops the repetition and swaps the jar for the pounder.
void maskScene::createObj() {
    eng::GameObject* theJar = perMask(jar, "jar");
    if (objVal >= kPieces) {
        cancelInvoke("createObj");
        auto& tw = eng::tweens(runtime());
        if (theJar) tw.moveLocalX(theJar->transform(), kAwayLeft, 0.5f).setEase(eng::Ease::Linear);
        // Pounding is enabled only once the pounder has arrived, 0.2 s of delay plus 0.5 s of
        // slide later, so earlier touches do nothing.
        tweenThen(
            transformOf(parts_.need(mortar, "mortar")),
            [](eng::Tweens& t, eng::Transform& p) {
                return t.moveLocalX(p, 0.31f, 0.5f).setEase(eng::Ease::Linear).setDelay(0.2f);
            },
            &maskScene::firstPoundingStarts);
        return;
    }
    const eng::GameObject* piece = perMask(jarObj, "jarObj");
    eng::Transform* spout = theJar ? theJar->transform().child(0) : nullptr;
    if (theJar && !spout) log().error("maskScene: the jar has no child 0 to pour from; skipped");
    if (piece && spout) {
        // The piece appears 0.6 below the spout in world space, unrotated, and goes under objP,
        // which firstPoundingEnds destroys together with what it still holds.
        const glm::vec3 at = spout->position() - glm::vec3(0.0f, 0.6f, 0.0f);
        if (auto* made = runtime().instantiate(*piece, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f))) {
            activity::reparent(*made, parts_.need(objP, "objP"));
        }
    }
    // Counted even when no piece could be made; otherwise a missing jar or piece would keep the
    // repetition going without end.
    ++objVal;
    parts_.play(createS, "createS");
}

void maskScene::firstPoundingStarts() {
    moveMortar = true;
}

// ---------------------------------------------------------------------------------------------
// The poundings

void maskScene::hop(const glm::vec3& at) {
    if (auto* pounder = transformOf(parts_.need(mortar, "mortar"))) {
        auto& tw = eng::tweens(runtime());
        tw.moveLocalY(*pounder, 2.15f, 0.1f);
        // The hit point's world coordinates serve as the local target: the pounder's parent
        // sits at the origin.
        tw.moveLocal(*pounder, at, 0.1f);
        tw.moveLocalY(*pounder, kRestHeight, 0.1f).setDelay(0.15f);
    }
    ++countItm;
}

void maskScene::destroyPestleChildren() {
    auto* vessel = parts_.need(pestle, "pestle");
    if (!vessel) return;
    // Destruction waits for the end of the frame, so the list stays whole while we walk it.
    for (eng::Transform* child : vessel->transform().children()) {
        runtime().destroy(child->gameObject());
    }
}

// Every third pound grows one pile and clears the vessel: pounds 3, 6, 9 and 12 grow p1[0] to
// p1[3], and the twelfth ends the stage.
void maskScene::pound1(const glm::vec3& at) {
    log().info("workings");
    hop(at);
    if (auto* dust = perMask(dustPart, "dustPart")) dust->play();
    parts_.play(mortarS, "mortarS");
    // count is tested before it is used as an index, so it never asks for a fifth pile.
    if (countItm == 0 || countItm % 3 != 0 || count > 3) return;

    if (auto* pile = transformOf(parts_.need(p1, count, "p1"))) {
        eng::tweens(runtime()).scale(*pile, glm::vec3(0.29f, 0.13f, 0.29f), 0.2f);
    }
    // Advances even if the pile is missing, so the stage still ends at the twelfth pound.
    ++count;
    destroyPestleChildren();
    if (count == 4) firstPoundingEnds();
}

// Clears away what the first pounding used, shows the mass in its place, and exchanges the pounder
// for the bowl, whose arrival starts the slime pour.
void maskScene::firstPoundingEnds() {
    auto& tw = eng::tweens(runtime());
    eng::GameObject* mass = parts_.need(mainObj, "mainObj");
    if (mass)
        tw.scale(mass->transform(), glm::vec3(0.43f, 0.19f, 0.43f), 0.1f)
            .setEase(eng::Ease::Linear);
    destroyPestleChildren();
    if (auto* o = parts_.need(objP, "objP")) runtime().destroy(*o);
    if (auto* o = parts_.need(scaleP, "scaleP")) runtime().destroy(*o);
    if (auto* pounder = transformOf(mortar.get())) {
        tw.moveLocalX(*pounder, kAwayLeft, 0.5f).setEase(eng::Ease::Linear);
    }
    tweenThen(
        transformOf(parts_.need(bowl, "bowl")),
        [](eng::Tweens& t, eng::Transform& b) {
            return t.moveLocalX(b, 0.87f, 0.5f).setEase(eng::Ease::Linear);
        },
        &maskScene::slimePourStarts);
    moveMortar = false;
    // This has to follow destroyPestleChildren: a mass already under the vessel would be marked
    // for destruction with the other children.
    if (mass) activity::reparent(*mass, parts_.need(pestle, "pestle"));
}

void maskScene::slimePourStarts() {
    rotateSlime = true;
    if (auto* b = transformOf(bowl.get())) {
        eng::tweens(runtime())
            .rotateLocal(*b, glm::vec3(0.0f, 0.0f, 23.0f), 0.3f)
            .setEase(eng::Ease::Linear);
    }
    log().info(std::string("value oof rotateeslime ") + (rotateSlime ? "true" : "false"));
    parts_.play(slimeS, "slimeS");
}

// Called each frame while rotateSlime is up. From 0, steps of 0.5 reach 79 after 158 frames, and
// the next call hands over to the second pounding.
void maskScene::slimePour() {
    if (bVal < kPourFull) {
        bVal += kPourStep;
        if (auto* s = parts_.need(slime1, "slime1")) s->setBlendShapeWeight(0, bVal);
        return;
    }
    // The slime moves to the vessel before the bowl slides off, so it stays behind when the bowl
    // leaves.
    if (auto* s = slime1.get()) activity::reparent(s->gameObject(), parts_.need(pestle, "pestle"));
    auto& tw = eng::tweens(runtime());
    if (auto* b = transformOf(bowl.get()))
        tw.moveLocalX(*b, kAwayLeft, 0.5f).setEase(eng::Ease::Linear);
    tweenThen(
        transformOf(parts_.need(mortar, "mortar")),
        [](eng::Tweens& t, eng::Transform& p) {
            return t.moveLocalX(p, 0.31f, 0.5f).setEase(eng::Ease::Linear).setDelay(0.2f);
        },
        &maskScene::secondPoundingStarts);
    rotateSlime = false;
    // The second pounding takes its dust from even values of countItm, so the count starts afresh
    // for it.
    countItm = 0;
    parts_.stop(slimeS, "slimeS");
}

void maskScene::secondPoundingStarts() {
    move2mortar = true;
    // The pour left the weight at 79; the second pounding counts down from 100 and needs this
    // start value to get its full number of strikes.
    bVal = kPounded;
}

// Each strike takes 10 off the weight: the first brings it to 90 and the tenth to 0. The eleventh
// finds 0 and ends the stage, so the fully flattened mix is seen before the pounder lifts.
void maskScene::pound2(const glm::vec3& at) {
    hop(at);
    if (auto* sound = parts_.need(mortarS, "mortarS")) {
        sound->pitch = random().range(1.2f, 1.6f);
        sound->play();
    }
    if (countItm % 2 == 0) {
        if (auto* dust = perMask(dustPart, "dustPart")) dust->play();
    }
    auto* mix = parts_.need(pestleSlime, "pestleSlime");
    if (mix) mix->setEnabled(true);
    if (auto* s = transformOf(parts_.need(slime1, "slime1"))) {
        // Sinks 0.05 from wherever the slime is now, so a strike within 0.1 s of the last one
        // starts from a half-finished move.
        eng::tweens(runtime()).moveLocalY(*s, s->localPosition().y - 0.05f, 0.1f);
    }
    if (bVal > 0.0f) {
        bVal -= kPoundStep;
        if (mix) mix->setBlendShapeWeight(0, bVal);
        if (auto* mass = parts_.need(mainObj, "mainObj")) activity::setBlend0(mass, bVal);
        return;
    }
    // Lowered before the tween so that no further touch can strike while the pounder lifts. The
    // lift ends at 0.3 s, after hop's return to 2.87 ends at 0.25 s, so the pounder stays at 2.55.
    move2mortar = false;
    tweenThen(
        transformOf(parts_.need(mortar, "mortar")),
        [](eng::Tweens& t, eng::Transform& p) {
            return t.moveLocalY(p, 2.55f, 0.1f).setDelay(0.2f);
        },
        &maskScene::spinReady);
    bVal = 0.0f;
}

void maskScene::spinReady() {
    // spin() turns mortarP and not the pounder itself, so the pounder must hang under it to be
    // carried round.
    if (auto* pounder = mortar.get()) activity::reparent(*pounder, parts_.need(mortarP, "mortarP"));
    parts_.show(rotateBtn, true, "rotateBtn");
}

// ---------------------------------------------------------------------------------------------
// The held stages

void maskScene::startRotate() {
    rotateMortar = true;
    parts_.play(morterRotateS, "morterRotateS");
}

// timeVal is kept, so the spin can be done in parts: holds of 1.5 s and 2.5 s together complete
// it.
void maskScene::stopRotate() {
    rotateMortar = false;
    parts_.stop(morterRotateS, "morterRotateS");
}

void maskScene::playBlend1() {
    morterBlend = true;
    parts_.play(slimeS, "slimeS");
}

void maskScene::stopBlend1() {
    morterBlend = false;
    parts_.stop(slimeS, "slimeS");
}

// One frame of the held spin: adds to the held time, turns the pounder's parent, and draws the
// colours of the mass and the mix towards the mask's. The frame that reaches 4 s puts the pounder
// back and offers the squeeze button.
void maskScene::spin() {
    const float dt = time().deltaTime;
    const float before = timeVal;
    timeVal += dt;
    rotateVal += kSpinStep;
    if (auto* spinner = transformOf(parts_.need(mortarP, "mortarP"))) {
        spinner->setEulerAngles(glm::vec3(0.0f, rotateVal, -10.0f));
    }
    if (const eng::Material* target = maskMaterial()) {
        auto* massRenderer = mainObj ? mainObj->getComponent<eng::Renderer>() : nullptr;
        if (auto mass = massRenderer ? massRenderer->material() : nullptr) {
            activity::stirColour(*mass, target->color(), dt, kTintRate);
            if (auto* mix = pestleSlime.get()) {
                if (auto own = mix->material()) {
                    // The mix copies the mass's new colour and is then stirred once more, so the
                    // two change together with the mix slightly ahead.
                    own->setColor(mass->color());
                    activity::stirColour(*own, target->color(), dt, kTintRate);
                }
            }
        }
    }
    // Ends in the frame that brings the held time to 4 s: a long frame may jump past 4 and
    // must not leave the spin running for ever.
    if (before >= kSpinSeconds || timeVal < kSpinSeconds || !std::isfinite(timeVal)) return;

    parts_.show(rotateBtn, false, "rotateBtn");
    eng::GameObject* pounder = parts_.need(mortar, "mortar");
    // The pounder leaves the spinning parent before its next tweens, because their targets are
    // local coordinates under this script's object.
    if (pounder) activity::reparent(*pounder, &gameObject());
    rotateMortar = false;
    // Lies past the 4 s limit, so a later startRotate finds `before` already over it and cannot
    // run this ending twice.
    timeVal = 5.0f;
    if (pounder) {
        auto& tw = eng::tweens(runtime());
        tw.moveLocal(pounder->transform(), glm::vec3(0.9f, kRestHeight, 5.96f), 0.4f)
            .setEase(eng::Ease::Linear);
        tw.rotateLocal(pounder->transform(), glm::vec3(0.0f, -15.0f, -35.0f), 0.3f)
            .setEase(eng::Ease::Linear)
            .setDelay(0.4f);
    }
    parts_.show(morterBtn, true, "morterBtn");
    parts_.stop(morterRotateS, "morterRotateS");
}

// Runs each frame while the button is held. bVal arrives at 0, so 99 held frames fill the weight
// and the hundredth ends the stage; letting go only pauses it, since stopBlend1 leaves bVal as it
// is.
void maskScene::squeeze() {
    auto* mix = parts_.need(pestleSlime, "pestleSlime");
    if (bVal < kFull) {
        bVal += 1.0f;
        if (mix) mix->setBlendShapeWeight(0, bVal);
        return;
    }
    parts_.show(morterBtn, false, "morterBtn");
    eng::GameObject* vessel = parts_.need(pestle, "pestle");
    if (mix) {
        activity::makeFall(mix->gameObject());
        activity::setCollider(&mix->gameObject(), true);
    }
    morterBlend = false;
    // The mix and the machine's slime go under the vessel so that they share its slide, scaling
    // and later tipping.
    if (mix) activity::reparent(mix->gameObject(), vessel);
    if (auto* flow = parts_.need(machineSlime, "machineSlime")) {
        flow->gameObject().setActive(true);
        activity::reparent(flow->gameObject(), vessel);
    }
    auto& tw = eng::tweens(runtime());
    if (auto* pounder = transformOf(mortar.get())) {
        tw.moveLocalX(*pounder, 15.0f, 0.4f).setEase(eng::Ease::Linear);
    }
    if (auto* m = transformOf(parts_.need(machine, "machine"))) {
        tw.moveLocalX(*m, -0.26f, 0.4f).setEase(eng::Ease::Linear);
    }
    move2mortar = false;
    tweenThen(
        transformOf(vessel),
        [](eng::Tweens& t, eng::Transform& v) {
            return t.moveLocal(v, glm::vec3(1.25f, 1.18f, 7.28f), 0.4f)
                .setEase(eng::Ease::Linear)
                .setDelay(0.1f);
        },
        &maskScene::readyToTip);
    if (vessel) {
        tw.scale(vessel->transform(), glm::vec3(1.0f), 0.4f)
            .setEase(eng::Ease::Linear)
            .setDelay(0.1f);
    }
    // machineFill counts up from this same variable; left at 99 it would finish on its first call.
    bVal = 0.0f;
    parts_.stop(slimeS, "slimeS");
}

void maskScene::readyToTip() {
    parts_.show(pestleBtn, true, "pestleBtn");
}

// ---------------------------------------------------------------------------------------------
// Into the machine

void maskScene::rotatePestle() {
    auto* vessel = transformOf(parts_.need(pestle, "pestle"));
    tweenThen(
        vessel,
        [](eng::Tweens& t, eng::Transform& v) {
            return t.rotateLocal(v, glm::vec3(60.0f, -90.0f, 0.0f), 0.4f)
                .setEase(eng::Ease::Linear)
                .setDelay(0.45f);
        },
        &maskScene::tipped);
    if (vessel) {
        auto& tw = eng::tweens(runtime());
        tw.moveLocal(*vessel, glm::vec3(0.42f, 3.0f, 7.44f), 0.4f).setEase(eng::Ease::Linear);
        tw.scale(*vessel, glm::vec3(0.8f), 0.4f).setEase(eng::Ease::Linear);
    }
    parts_.show(pestleBtn, false, "pestleBtn");
}

void maskScene::tipped() {
    movePslime = true;
    if (auto* flow = transformOf(parts_.need(machineSlime, "machineSlime"))) {
        eng::tweens(runtime()).rotateLocal(*flow, glm::vec3(4.5f, -90.0f, 55.0f), 0.1f);
    }
    parts_.play(slimeS, "slimeS");
}

// Ninety-nine frames raise the weight to 99, then one more call gives the slime to the machine,
// sends the vessel away and starts the emitters and the liquid mask.
void maskScene::machineFill() {
    auto* flow = parts_.need(machineSlime, "machineSlime");
    if (bVal < kFull) {
        bVal += 1.0f;
        if (flow) flow->setBlendShapeWeight(0, bVal);
        return;
    }
    movePslime = false;
    eng::GameObject* theMachine = parts_.need(machine, "machine");
    // Done before the vessel slides out, so the slime stays with the machine and its later move to
    // 1.8 is measured in the machine's space.
    if (flow) activity::reparent(flow->gameObject(), theMachine);
    auto& tw = eng::tweens(runtime());
    if (auto* v = transformOf(pestle.get()))
        tw.moveLocalX(*v, kAwayLeft, 0.5f).setEase(eng::Ease::Linear);
    if (theMachine) {
        tw.moveLocalX(theMachine->transform(), 0.33f, 0.5f)
            .setEase(eng::Ease::Linear)
            .setDelay(0.2f);
    }
    parts_.show(pestleBtn, false, "pestleBtn");
    for (const auto& [emitter, what] :
         {std::pair{&partDrop, "partDrop"}, std::pair{&partMachine, "partMachine"},
          std::pair{&part2, "part2"}}) {
        if (auto* e = parts_.need(*emitter, what)) e->play();
    }
    if (flow) {
        tw.moveLocalY(flow->gameObject().transform(), 1.8f, 1.0f)
            .setEase(eng::Ease::Linear)
            .setDelay(0.5f);
    }
    playLiquid = true;
    if (auto* liquid = parts_.need(maskLiquid, "maskLiquid")) liquid->gameObject().setActive(true);
    bVal = 0.0f;
    parts_.play(machineS, "machineS");
}

// Uses liquidVal and not bVal. After 99 frames the next call swaps the liquid for the finished
// mask, clears the machine away and schedules the next scene.
void maskScene::liquidMask() {
    auto* liquid = parts_.need(maskLiquid, "maskLiquid");
    if (liquidVal < kFull) {
        liquidVal += 1.0f;
        if (liquid) liquid->setBlendShapeWeight(0, liquidVal);
        return;
    }
    if (liquid) liquid->gameObject().setActive(false);
    auto* done = parts_.need(maskRemoving, "maskRemoving");
    if (done) done->gameObject().setActive(true);
    // Must be cleared in this call; otherwise the following frames would start the count again and
    // schedule loadScene once more.
    playLiquid = false;
    liquidVal = 0.0f;
    eng::GameObject* theTray = parts_.need(tray, "tray");
    // Mask goes to tray and tray to this script's object before the machine leaves, so its slide
    // to x 13 moves neither.
    if (done) activity::reparent(done->gameObject(), theTray);
    if (theTray) activity::reparent(*theTray, &gameObject());
    if (auto* m = transformOf(machine.get())) {
        eng::tweens(runtime())
            .moveLocalX(*m, 13.0f, 1.0f)
            .setEase(eng::Ease::Linear)
            .setDelay(0.2f);
    }
    for (const auto& [emitter, what] :
         {std::pair{&part2, "part2"}, std::pair{&partDrop, "partDrop"},
          std::pair{&partMachine, "partMachine"}}) {
        if (auto* e = parts_.need(*emitter, what)) e->stop();
    }
    if (done) {
        if (auto* tab = done->gameObject().transform().child(0)) {
            tab->gameObject().setActive(true);
        } else {
            log().error("maskScene: maskRemoving has no child 0 to show; skipped");
        }
    }
    parts_.stop(slimeS, "slimeS");
    parts_.stop(machineS, "machineS");
    // The machine needs 1.2 s to leave (0.2 s delay and 1 s slide), so the 2 s wait shows the
    // finished mask alone for a moment.
    invoke("loadScene", kSceneDelay);
}

void maskScene::loadScene() {
    runtime().loadScene(kNextScene);
}

}  // namespace game
