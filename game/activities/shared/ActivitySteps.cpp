/*
 * Steps for a stage in which pieces glide into place, drop into a bowl and are stirred into slime,
 * written as functions that keep no state here between calls. The stirring's seconds and height
 * live with the caller and come in by reference. Small switches are stacked into larger ones:
 * letGo and freezeContents both go through setCollider, and openMixingView uses freezeContents,
 * setSquish and setPainting to prepare the scene that stirFrame then advances one frame at a time.
 */
#include "game/activities/shared/ActivitySteps.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/app/VibrationManager.h"
#include "kits/deform/SlimeDeformer.h"
#include "kits/gestures/DragTranslate.h"
#include "kits/gestures/FingerDown.h"
#include "kits/gestures/FingerUp.h"
#include "kits/gestures/LocalPositionConstraint.h"
#include "kits/gestures/ManualTranslate.h"
#include "kits/paint/PaintFade.h"
#include "kits/paint/Paintable.h"
#include "kits/paint/PaintableTexture.h"

namespace game::activity {

std::optional<int> containerNumber(std::string_view name, int count) {
    // size() is unsigned, so without this check a shorter name would wrap size() - 2 to a huge
    // index.
    if (name.size() < 2) return std::nullopt;
    const char tens = name[name.size() - 2];
    const char ones = name[name.size() - 1];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return std::nullopt;
    // Only the last two characters count: "cup07" gives 0 * 10 + 7 = 7, and "cup123" gives 23. A
    // name ending in 00 gives 0, which the range check then refuses.
    const int n = (tens - '0') * 10 + (ones - '0');
    if (n < 1 || n > count) return std::nullopt;
    return n;
}

void glideToMark(eng::Tweens& tweens, eng::Transform& object, const eng::Transform& mark,
                 float seconds) {
    // World values go into local ones here, so the object ends exactly on the mark only when its
    // parent adds no offset, turn or scale of its own.
    tweens.moveLocal(object, mark.position(), seconds);
    tweens.rotateLocal(object, mark.eulerAngles(), seconds);
}

bool setCollider(eng::GameObject* object, bool enabled) {
    if (!object) return false;
    auto* collider = object->getComponent<eng::Collider>();
    if (!collider) return false;
    collider->setEnabled(enabled);
    return true;
}

void setColliders(const std::vector<eng::Ref<eng::GameObject>>& objects, bool enabled) {
    for (const auto& o : objects) setCollider(o.get(), enabled);
}

eng::Transform* mainCamera(const eng::Runtime& runtime) {
    eng::Camera* camera = eng::Camera::main(runtime);
    return camera ? &camera->transform() : nullptr;
}

void cameraToMark(eng::Runtime& runtime, const eng::Transform* mark, float seconds,
                  std::function<void()> done) {
    eng::Transform* camera = mainCamera(runtime);
    if (!camera || !mark) {
        // Here done runs before cameraToMark returns, while with a tween it runs later, so a
        // caller must have its own state ready before the call. The test matters because calling
        // an empty std::function throws.
        if (done) done();
        return;
    }
    auto move = eng::tweens(runtime)
                    .moveLocal(*camera, mark->position(), seconds)
                    .setEase(eng::Ease::Linear);
    if (done) move.onComplete(std::move(done));
}

std::optional<eng::RaycastHit> screenHit(const eng::Runtime& runtime, glm::vec2 px, float reach) {
    const eng::Camera* camera = eng::Camera::main(runtime);
    const auto* physics = runtime.findModule<eng::Physics>();
    if (!camera || !physics) return std::nullopt;
    return physics->raycast(camera->screenPointToRay(px), reach);
}

void reparent(eng::GameObject& piece, eng::GameObject* holder) {
    if (holder) piece.transform().setParent(&holder->transform(), true);
}

void makeFall(eng::GameObject& piece) {
    if (auto* body = piece.getComponent<eng::Rigidbody>()) {
        body->setKinematic(false);
        body->setUseGravity(true);
    }
}

void letGo(eng::GameObject& piece, eng::GameObject* holder) {
    // The body is released last, once the piece hangs under its holder and its collider is on to
    // meet the bowl.
    reparent(piece, holder);
    setCollider(&piece, true);
    makeFall(piece);
}

eng::TweenHandle sendAway(eng::Tweens& tweens, eng::Transform& object, float x, float seconds,
                          float delay) {
    auto away = tweens.moveLocalX(object, x, seconds);
    if (delay > 0.0f) away.setDelay(delay);
    return away;
}

void freezeContents(eng::Transform& holder) {
    // Only direct children are visited. A child without a body still loses its collider.
    for (eng::Transform* child : holder.children()) {
        eng::GameObject& piece = child->gameObject();
        if (auto* body = piece.getComponent<eng::Rigidbody>()) {
            body->setKinematic(true);
            body->setUseGravity(false);
        }
        setCollider(&piece, false);
    }
}

void stirColour(eng::Material& material, const eng::Color& target, float dt, float rate) {
    // Each call covers a share of the gap that is left, so the colour slows as it nears the
    // target: with dt 0.02 and rate 0.4 the share is 0.008, and a channel going from 1 to 0 reads
    // 0.992 after one step. The upper clamp keeps a long frame from overshooting.
    const float a = std::clamp(dt * rate, 0.0f, 1.0f);
    const eng::Color c = material.color();
    material.setColor({c.r + (target.r - c.r) * a, c.g + (target.g - c.g) * a,
                       c.b + (target.b - c.b) * a, c.a + (target.a - c.a) * a});
}

void stirFrame(eng::Runtime& runtime, const Stirring& parts, float& seconds, float& height) {
    if (runtime.input().touchCount() == 0) return;
    const eng::Touch& touch = runtime.input().getTouch(0);
    if (touch.phase != eng::TouchPhase::Moved) return;
    auto hit = screenHit(runtime, touch.position, parts.reach);
    if (!hit || hit->collider->gameObject().name() != "slime") return;
    const float dt = runtime.time().deltaTime;
    // Both counters advance before the parts are checked, so a missing holder does not hold up the
    // stage. The sink is per frame and not scaled by dt: 50 stirred frames at 0.002 lower height
    // by 0.1.
    seconds += dt;
    height -= parts.sinkStep;
    if (parts.holder) parts.holder->transform().setLocalPosition(glm::vec3(0, height, 0));
    if (auto* renderer = parts.slime ? parts.slime->getComponent<eng::Renderer>() : nullptr;
        renderer && parts.endColour) {
        if (auto material = renderer->material()) {
            stirColour(*material, parts.endColour->color(), dt, parts.colourRate);
        }
    }
    if (parts.sound && !parts.sound->isPlaying()) parts.sound->play();
}

void openMixingView(eng::Runtime& runtime, const eng::Transform* mark, eng::GameObject* holder,
                    eng::GameObject* slime) {
    if (eng::Transform* camera = mainCamera(runtime); camera && mark) {
        auto& tw = eng::tweens(runtime);
        tw.moveLocal(*camera, mark->position(), 0.5f);
        tw.rotateLocal(*camera, mark->eulerAngles(), 0.5f);
    }
    if (holder) freezeContents(holder->transform());
    if (slime) {
        setSquish(*slime, true);
        setPainting(*slime, true);
    }
}

void setSquish(eng::GameObject& slime, bool enabled) {
    if (auto* deformer = slime.getComponent<kits::deform::SlimeDeformer>()) {
        deformer->setEnabled(enabled);
    }
}

void fadePaint(eng::GameObject& slime) {
    if (auto* fade = slime.getComponent<kits::paint::PaintFade>()) fade->setEnabled(true);
}

void setBlend0(eng::GameObject* object, float weight) {
    if (!object) return;
    if (auto* skin = object->getComponent<eng::SkinnedMeshRenderer>()) {
        skin->setBlendShapeWeight(0, weight);
    }
}

namespace {
template <class T>
void switchAll(eng::GameObject& object, bool enabled) {
    // An object with no T passes through untouched, so one call can serve tools built from
    // different kinds of drag.
    for (T* c : object.getComponents<T>()) c->setEnabled(enabled);
}
}  // namespace

void setFingerEvents(eng::GameObject& tool, bool enabled) {
    switchAll<kits::gestures::FingerDown>(tool, enabled);
    switchAll<kits::gestures::FingerUp>(tool, enabled);
}

void setToolDrag(eng::GameObject& tool, bool enabled) {
    switchAll<kits::gestures::DragTranslate>(tool, enabled);
    switchAll<kits::gestures::ManualTranslate>(tool, enabled);
    switchAll<kits::gestures::LocalPositionConstraint>(tool, enabled);
}

void setToolGestures(eng::GameObject& tool, bool enabled) {
    setToolDrag(tool, enabled);
    setFingerEvents(tool, enabled);
}

void setPainting(eng::GameObject& slime, bool enabled) {
    switchAll<kits::paint::Paintable>(slime, enabled);
    switchAll<kits::paint::PaintableTexture>(slime, enabled);
}

std::optional<int> pickedNumber(eng::Runtime& runtime, const char* activity, std::string_view name,
                                int count) {
    auto number = containerNumber(name, count);
    // The error is logged but the empty result is still returned, so the caller must test it
    // before use.
    if (!number) {
        runtime.log().error(std::string(activity) + ": \"" + eng::printable(name) +
                            "\" is tagged obj but its name does not end in a container number "
                            "from 01 to " +
                            std::to_string(count) + "; it is not picked");
    }
    return number;
}

void softPulse(const eng::Runtime& runtime) {
    VibrationManager& haptics = VibrationManager::Instance();
    // isVibrate is read at every pulse, so switching it off takes effect from the next call.
    if (haptics.isVibrate) haptics.SoftVibration(runtime);
}

}  // namespace game::activity
