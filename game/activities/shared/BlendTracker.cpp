/*
 * Turns the height of a child object into a blend shape weight on a mesh. start reads the shape's
 * index from the object's own name and checks it against the mesh; a failure there sets idle_,
 * which update tests first and nothing here clears.
 */
#include "game/activities/shared/BlendTracker.h"

#include <algorithm>
#include <glm/vec3.hpp>
#include <string>

#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"

namespace game {

void BlendTracker::reflect(eng::Reflect<BlendTracker>& r) {
    r.field("h", &BlendTracker::h)
        .field("blendIndex", &BlendTracker::blendIndex)
        .field("blendShape", &BlendTracker::blendShape);
}

void BlendTracker::idle(const std::string& why) {
    idle_ = true;
    log().error("BlendTracker " + gameObject().path() + ": " + why + "; it does nothing");
}

void BlendTracker::start() {
    const std::optional<int> n = ToolDragger::nameNumber(name());
    if (!n) return idle("its name is not a blend-shape number");
    blendIndex = *n;
    if (transform().childCount() == 0) return idle("no drag proxy at child 0");
    if (const eng::SkinnedMeshRenderer* slime = blendShape.get()) {
        const int count = slime->sharedMesh ? slime->sharedMesh->blendShapeCount() : 0;
        // A renderer without a mesh counts 0 shapes, so every index is refused.
        if (blendIndex < 0 || blendIndex >= count) {
            return idle("blend shape " + std::to_string(blendIndex) + " is not one of the " +
                        std::to_string(count) + " of its mesh");
        }
    } else {
        // The proxy still glides back; there is just no weight to write.
        log().error("BlendTracker " + gameObject().path() + ": no blendShape to drive");
    }
    if (!h) {
        log().error("BlendTracker " + gameObject().path() +
                    ": no ToolDragger h; its proxy glides back as if nothing were held");
    }
}

void BlendTracker::update() {
    if (idle_) return;
    eng::Transform* proxy = transform().child(0);
    if (!proxy) return idle("its drag proxy is gone");
    if (eng::SkinnedMeshRenderer* slime = blendShape.get()) {
        // The weight is written before the glide below moves the proxy. A height of 0.35 gives
        // weight 35, with no clamping here.
        slime->setBlendShapeWeight(blendIndex, proxy->localPosition().y * 100.0f);
    }
    if (const ToolDragger* dragger = h.get(); dragger && dragger->isSelected) return;
    // At dt 0.02 the share is 0.1, so a proxy at height 1 drops to 0.9, then 0.81. Without the
    // clamp, a frame longer than 0.2 s would carry it past rest.
    const float a = std::clamp(time().deltaTime * 5.0f, 0.0f, 1.0f);
    const glm::vec3 old = proxy->localPosition();
    proxy->setLocalPosition(old + (glm::vec3(0.0f) - old) * a);
}

}  // namespace game
