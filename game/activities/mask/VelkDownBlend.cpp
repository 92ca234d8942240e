/*
 * Once start has found the parent's mesh, each update reads the weight already on it. Below 100 it
 * writes a new weight from the handle's position on the enabled axis; otherwise it runs the
 * ending, which so comes an update after the position that reached 100. The sound runs while the
 * mouse button is down and stops on release or at the ending.
 */
#include "game/activities/mask/VelkDownBlend.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/core/Text.h"
#include "engine/tween/Tweens.h"
#include "game/activities/mask/characterScript.h"

namespace game {

void VelkDownBlend::reflect(eng::Reflect<VelkDownBlend>& r) {
    r.field("blend", &VelkDownBlend::blend)
        .field("x", &VelkDownBlend::x)
        .field("y", &VelkDownBlend::y)
        .field("slimeS", &VelkDownBlend::slimeS);
}

namespace {
constexpr float kPeeled = 100.0f;
}  // namespace

void VelkDownBlend::start() {
    eng::Transform* parent = gameObject().transform().parent();
    // Replaces whatever the scene stored in this field; with no parent it becomes null, and update
    // then only logs once.
    blend = parent ? parent->gameObject().getComponent<eng::SkinnedMeshRenderer>() : nullptr;
}

void VelkDownBlend::update() {
    if (!blend) {
        if (!toldNoMesh_) {
            toldNoMesh_ = true;
            log().error("VelkDownBlend: \"" + eng::printable(gameObject().path()) +
                        "\" has no parent with a skinned mesh; the handle does nothing");
        }
        return;
    }
    if (blend->getBlendShapeWeight(0) < kPeeled) {
        const glm::vec3& at = gameObject().transform().localPosition();
        // Both may be set: the y-driven weight, written last, is the one left on the mesh.
        if (x) {
            // Local x 0.4 gives weight 40, and 1.0 gives 100.
            blend->setBlendShapeWeight(0, at.x * 100.0f);
            soundWhileHeld();
        }
        if (y) {
            // The sign is flipped because this axis peels towards negative y: -0.4 gives 40.
            blend->setBlendShapeWeight(0, at.y * -100.0f);
            soundWhileHeld();
        }
    } else {
        peeled();
    }
    if (input().getMouseButtonUp(0) && slimeS) slimeS->stop();
}

void VelkDownBlend::soundWhileHeld() {
    // The isPlaying test keeps the clip from restarting on every held frame.
    if (input().getMouseButton(0) && slimeS && !slimeS->isPlaying()) slimeS->play();
}

void VelkDownBlend::peeled() {
    runtime().destroy(gameObject());
    const std::string& scene = runtime().activeScene().name();
    if (scene == "character") {
        // The callback captures the runtime rather than this script, whose object is destroyed
        // above, well before the one-second slide ends.
        eng::Runtime* rt = &runtime();
        eng::tweens(runtime())
            .moveLocalX(blend->gameObject().transform(), -20.0f, 1.0f)
            .setEase(eng::Ease::Linear)
            .onComplete([rt] {
                if (auto* character = rt->findObjectOfType<characterScript>()) {
                    character->maskPeeled();
                }
            });
    }
    if (scene == "mask") runtime().loadScene("character");
    if (slimeS) slimeS->stop();
}

}  // namespace game
