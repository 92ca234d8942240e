#include "game/activities/rollslime/rollSlime.h"

#include <string>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace game {

void rollSlime::reflect(eng::Reflect<rollSlime>& r) {
    r.field("slimeMat", &rollSlime::slimeMat)
        .field("slimeColor", &rollSlime::slimeColor)
        .field("slimeObj", &rollSlime::slimeObj)
        .field("objVal", &rollSlime::objVal)
        .field("colorPanel", &rollSlime::colorPanel)
        .field("slimeS", &rollSlime::slimeS)
        .method("selectColor", &rollSlime::selectColor)
        .routine("playBlend", &rollSlime::playBlend);
}

namespace {
/// How far the squish ray reaches, in world units.
constexpr float kTouchReach = 100.0f;
}  // namespace

void rollSlime::start() {
    objVal = kFirstRoll;
}

void rollSlime::update() {
    if (objVal == -1) {
        // Once only: the panel goes away the frame after the last roll is coloured.
        if (colorPanel) colorPanel->setActive(false);
        objVal = kPanelGone;
    }
    squishOnTouch();
}

void rollSlime::squishOnTouch() {
    if (input().touchCount() == 0) return;
    const eng::Touch& touch = input().getTouch(0);
    // A cancelled touch has ended too (the system took the finger); a looping squish must not
    // go on without one.
    if (touch.phase == eng::TouchPhase::Ended || touch.phase == eng::TouchPhase::Canceled) {
        if (slimeS) slimeS->stop();
        return;
    }
    if (touch.phase != eng::TouchPhase::Began) return;
    const eng::Camera* camera = eng::Camera::main(runtime());
    const auto* physics = runtime().findModule<eng::Physics>();
    if (!camera || !physics) return;
    auto hit = physics->raycast(camera->screenPointToRay(touch.position), kTouchReach);
    if (hit && hit->collider->gameObject().compareTag("slime") && slimeS) slimeS->play();
}

void rollSlime::selectColor(int clr) {
    // Past the last roll (or with the panel already gone) a press has nothing left to colour.
    if (objVal < 0 || objVal >= static_cast<int>(slimeObj.size())) {
        if (objVal >= 0 && objVal != kPanelGone) {
            log().error("rollSlime: no roll at index " + std::to_string(objVal));
        }
        if (colorPanel) colorPanel->setActive(false);
        return;
    }
    if (clr < 1 || clr > static_cast<int>(slimeMat.size()) || !slimeMat[clr - 1]) {
        // A miswired button must not use up a roll.
        log().error("rollSlime: no material for colour button " + std::to_string(clr));
        return;
    }
    const auto& mat = slimeMat[static_cast<std::size_t>(clr - 1)];
    eng::GameObject* roll = slimeObj[static_cast<std::size_t>(objVal)].get();
    --objVal;
    if (!roll) {
        log().error("rollSlime: roll " + std::to_string(objVal + 1) + " is missing");
        return;
    }
    if (auto* r = roll->getComponent<eng::Renderer>()) r->setSharedMaterial(mat);
    if (eng::Transform* still = roll->transform().child(0)) {
        if (auto* r = still->gameObject().getComponent<eng::Renderer>()) r->setSharedMaterial(mat);
    }
    startCoroutine(playBlend(roll));
    if (auto* sound = roll->getComponent<eng::AudioSource>()) sound->play();
}

eng::Routine rollSlime::playBlend(eng::Ref<eng::GameObject> obj) {
    // One step a frame, whatever the frame time: the unrolling is paced like the hold stages.
    for (int i = 100; i >= -1; --i) {
        if (!obj) co_return;
        if (auto* skin = obj->getComponent<eng::SkinnedMeshRenderer>()) {
            skin->setBlendShapeWeight(0, static_cast<float>(i));
        }
        co_await eng::nextFrame();
    }
    if (!obj) co_return;
    if (eng::Transform* still = obj->transform().child(0)) still->gameObject().setActive(true);
    if (auto* skin = obj->getComponent<eng::SkinnedMeshRenderer>()) skin->setEnabled(false);
    if (auto* sound = obj->getComponent<eng::AudioSource>()) sound->stop();
}

}  // namespace game
