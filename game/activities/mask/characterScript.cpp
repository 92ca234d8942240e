/*
 * Runs the scene as a chain in which each step enables the next. start dresses the masks for the
 * chosen number and brings the front one into view; moveMask lifts it and then shows the hold
 * button. While playBlend1 has b1Move set, update raises the wrap weight, until wrapEnds swaps the
 * front mask for the worn one. maskPeeled, called from the peel handle's script, shows the closing
 * panel.
 */
#include "game/activities/mask/characterScript.h"

#include <string>

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/activities/mask/maskScene.h"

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

namespace {

// The weight grows in whole steps, so the last one written to the mask is 98; the update that
// reaches 99 swaps the masks instead.
constexpr float kWrapped = 99.0f;

/// Fades the renderer's own material to transparent over `seconds`, its colour kept.
void fadeOut(eng::Tweens& tweens, eng::Renderer& renderer, float seconds) {
    // Both lambdas below hold this pointer, so the material stays alive as long as the tween keeps
    // them.
    std::shared_ptr<eng::Material> own = renderer.material();
    if (!own) return;
    tweens.to(
        renderer, [own] { return own->color().a; },
        [own](const float& a) {
            eng::Color c = own->color();
            c.a = a;
            own->setColor(c);
        },
        0.0f, seconds);
}

}  // namespace

int characterScript::maskNumber() const {
    // Opened straight, with no mask made, the scene shows the first one.
    return maskScene::maskVal == 0 ? 1 : maskScene::maskVal;
}

void characterScript::start() {
    b1Move = false;
    bVal = 0.0f;
    const int n = maskNumber();
    const auto m = static_cast<std::size_t>(n - 1);
    // The range tests come before the indexing, and an empty entry counts as unknown: with three
    // materials set, masks 1 to 3 pass and 4 does not.
    const bool known = n >= 1 && m < maskColor.size() && maskColor[m];
    if (!known) {
        log().error("characterScript: no maskColor for mask " + std::to_string(n) +
                    "; the masks keep their own looks");
    }
    auto* front = parts_.need(mask1, "mask1");
    if (known && front) front->setSharedMaterial(maskColor[m]);
    // For mask 1 the worn mask keeps the materials the scene gave it.
    if (known && n >= 2) {
        if (auto* worn = parts_.need(mask2, "mask2")) {
            // Slot 0, then slot 1, of a copy of its list; a list of one slot takes slot 0 only.
            std::vector<std::shared_ptr<eng::Material>> list = worn->sharedMaterials;
            for (std::size_t slot = 0; slot < 2 && slot < list.size(); ++slot) {
                list[slot] = maskColor[m];
                worn->sharedMaterials = list;
            }
        }
    }
    if (front) {
        eng::tweens(runtime()).moveLocal(front->gameObject().transform(),
                                         glm::vec3(3.93f, 24.75f, 3.12f), 0.4f);
    }
    if (n >= 1) {
        // The list counts from 0, so mask 2 shows entry 1.
        if (auto* skin = parts_.need(skinObj, n - 1, "skinObj")) skin->setActive(true);
    }
}

void characterScript::moveMask() {
    if (auto* front = parts_.need(mask1, "mask1")) {
        eng::tweens(runtime())
            .moveLocal(front->gameObject().transform(), glm::vec3(3.93f, 26.97f, 4.23f), 0.5f)
            .setEase(eng::Ease::Linear)
            .onComplete(activity::whileAlive(*this, &characterScript::maskUp));
    } else {
        // With no mask to move there is no tween to wait for, so the hold button is shown at once
        // and the scene can go on.
        maskUp();
    }
    // Hidden as the rise begins, not when it ends, so a second tap cannot start the move again.
    parts_.show(mask1btn, false, "mask1btn");
}

void characterScript::maskUp() {
    parts_.show(b1Btn, true, "b1Btn");
}

void characterScript::playBlend1() {
    b1Move = true;
    parts_.play(slimeS, "slimeS");
}

void characterScript::stopBlend1() {
    // bVal is left as it is, so the next hold carries on from the weight reached.
    b1Move = false;
    parts_.stop(slimeS, "slimeS");
}

void characterScript::update() {
    if (!b1Move) return;
    // One unit per frame, not per second: a full wrap takes 99 held frames, about 1.65 seconds at
    // 60 frames per second.
    bVal += 1.0f;
    if (bVal < kWrapped) {
        if (auto* front = parts_.need(mask1, "mask1")) front->setBlendShapeWeight(0, bVal);
        return;
    }
    wrapEnds();
}

void characterScript::wrapEnds() {
    parts_.show(b1Btn, false, "b1Btn");
    if (auto* front = parts_.need(mask1, "mask1")) front->gameObject().setActive(false);
    auto* worn = parts_.need(mask2, "mask2");
    if (worn) worn->gameObject().setActive(true);
    auto& tw = eng::tweens(runtime());
    const int n = maskNumber();
    // Mask 2's skin is faded through the renderers of its direct children, mask 3's through its
    // own renderer; with other masks the skin is left as it is.
    if (n == 2) {
        if (worn) tw.moveLocalZ(worn->gameObject().transform(), 1.61f, 0.1f);
        if (auto* skin = parts_.need(skinObj, 1, "skinObj")) {
            for (eng::Transform* child : skin->transform().children()) {
                if (auto* r = child->gameObject().getComponent<eng::Renderer>())
                    fadeOut(tw, *r, 1.0f);
            }
        }
    }
    if (n == 3) {
        auto* skin = parts_.need(skinObj, 2, "skinObj");
        auto* r = skin ? skin->getComponent<eng::Renderer>() : nullptr;
        if (r) {
            fadeOut(tw, *r, 1.0f);
        } else if (skin) {
            log().error("characterScript: skinObj[2] has no renderer to fade; skipped");
        }
    }
    parts_.show(hair, false, "hair");
    // Ends the hold without waiting for a release, as the button is already hidden; left set, the
    // flag would make the next update run this ending again.
    b1Move = false;
    parts_.stop(slimeS, "slimeS");
}

// Reached from the completion of the slide that VelkDownBlend starts, so the panel appears only
// after the mask has moved away.
void characterScript::maskPeeled() {
    parts_.show(activityPanel, true, "activityPanel");
}

}  // namespace game
