/*
 * Turns the first touch into a held handle and lets it go again. start() dresses the slime once;
 * after that update() reads touch 0 every frame. When the touch begins, a ray from the main camera
 * finds a collider, handleOf() decides whether it is a handle, and blendIndex, isSelected and Velk
 * record the hold. When the touch ends, Velk is the only link back to the proxy that has to be
 * switched off.
 */
#include "game/activities/shared/ToolDragger.h"

#include <charconv>
#include <string>

#include "engine/core/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "game/activities/shared/SelectColor.h"

namespace game {

void ToolDragger::reflect(eng::Reflect<ToolDragger>& r) {
    r.field("Velk", &ToolDragger::Velk)
        .field("parents", &ToolDragger::parents)
        .field("selectedBlend", &ToolDragger::selectedBlend)
        .field("blendIndex", &ToolDragger::blendIndex)
        .field("isSelected", &ToolDragger::isSelected)
        .field("slimeS", &ToolDragger::slimeS)
        .field("slimeMat", &ToolDragger::slimeMat);
}

std::optional<int> ToolDragger::nameNumber(std::string_view name) {
    const char* first = name.data();
    const char* last = first + name.size();
    if (first != last && *first == '+') ++first;  // from_chars takes a minus sign only
    int n = 0;
    const auto [end, ec] = std::from_chars(first, last, n);
    // The whole name must be used up: "12" gives 12, "12a" stops at the letter with end short of
    // last, and a number too large for int sets ec. A lone "+" leaves first equal to last.
    if (first == last || ec != std::errc() || end != last) return std::nullopt;
    return n;
}

std::optional<int> ToolDragger::handleOf(const eng::GameObject& handle) const {
    const std::optional<int> n = nameNumber(handle.name());
    // update() takes child(0) of an accepted handle without testing again, so the child count must
    // be checked here.
    if (!n || *n < 0 || handle.transform().childCount() == 0) return std::nullopt;
    // Without a slime mesh there is nothing to check the number against; the handle's own
    // tracker still checks it against the mesh it drives.
    const eng::SkinnedMeshRenderer* slime = selectedBlend.get();
    // Shapes count from 0: with 5 of them, 4 passes and 5 is refused.
    if (slime && slime->sharedMesh && *n >= slime->sharedMesh->blendShapeCount()) {
        return std::nullopt;
    }
    return n;
}

void ToolDragger::start() {
    eng::SkinnedMeshRenderer* slime = selectedBlend.get();
    if (!slime) {
        log().error("ToolDragger: no selectedBlend to dress");
        return;
    }
    const int n = SelectColor::colorVal;
    // The tests run left to right, so the list is indexed only once n is in range; with 3
    // materials, 3 stops at the second test.
    if (n < 0 || n >= static_cast<int>(slimeMat.size()) || !slimeMat[static_cast<std::size_t>(n)]) {
        // The slime keeps its authored look rather than turning blank.
        log().error("ToolDragger: no material for colour " + std::to_string(n));
        return;
    }
    slime->setSharedMaterial(slimeMat[static_cast<std::size_t>(n)]);
}

void ToolDragger::update() {
    eng::Input& in = input();
    if (in.touchCount() == 0) return;
    const eng::Touch& touch = in.getTouch(0);
    if (touch.phase == eng::TouchPhase::Began) {
        const eng::Camera* camera = eng::Camera::main(runtime());
        const eng::Physics* physics = runtime().findModule<eng::Physics>();
        // The missing part is looked up afresh on every new touch; the flag keeps the log to one
        // line.
        if (!camera && !saidNoCamera_) {
            saidNoCamera_ = true;
            log().error("ToolDragger: no main camera to aim touches with");
        }
        if (!physics && !saidNoPhysics_) {
            saidNoPhysics_ = true;
            log().error("ToolDragger: no physics world to find handles in");
        }
        if (camera && physics) {
            if (const auto hit = physics->raycast(camera->screenPointToRay(touch.position))) {
                eng::GameObject& handle = hit->collider->gameObject();
                const std::optional<int> n = handleOf(handle);
                // Leaving before any field is written keeps blendIndex and Velk on the last
                // handle.
                if (!n) return;  // the slime, or anything else: no handle, nothing held
                blendIndex = *n;
                isSelected = true;
                eng::GameObject& proxy = handle.transform().child(0)->gameObject();
                Velk = eng::Ref<eng::GameObject>(&proxy);
                proxy.setActive(true);
                if (eng::AudioSource* sound = slimeS.get()) {
                    // A sound still playing runs on instead of starting over.
                    if (!sound->isPlaying()) sound->play();
                } else if (!saidNoSound_) {
                    saidNoSound_ = true;
                    log().error("ToolDragger: no slimeS to play while a handle is held");
                }
            }
        }
    }
    // The system taking the finger ends the hold as lifting it does; else the proxy would
    // stay switched on and the sound play on.
    if (touch.phase == eng::TouchPhase::Ended || touch.phase == eng::TouchPhase::Canceled) {
        // This also runs for a touch that began off a handle, when Velk may be empty or name an
        // earlier proxy, hence the null test.
        isSelected = false;
        if (eng::GameObject* proxy = Velk.get()) proxy->setActive(false);
        if (eng::AudioSource* sound = slimeS.get()) sound->stop();
    }
}

}  // namespace game
