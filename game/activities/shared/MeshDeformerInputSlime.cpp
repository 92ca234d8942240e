/*
 * Turns a held pointer into pushes on the deformer under it and keeps one scene sound in step with
 * them. update handles the press first and the release second, so when both fall in the same frame
 * the stop comes last and the sound does not run on. The saidNo flags hold each error to one line,
 * since the same lookup can fail on every held frame.
 */
#include "game/activities/shared/MeshDeformerInputSlime.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/activities/shared/MeshDeformerSlime.h"

namespace game {

namespace {
constexpr const char* kSquesh = "Squesh";
}  // namespace

void MeshDeformerInputSlime::reflect(eng::Reflect<MeshDeformerInputSlime>& r) {
    r.field("force", &MeshDeformerInputSlime::force)
        .field("forceOffset", &MeshDeformerInputSlime::forceOffset);
}

eng::AudioSource* MeshDeformerInputSlime::squeshSound(eng::GameObject& squesh) {
    auto* sound = squesh.getComponent<eng::AudioSource>();
    if (!sound && !saidNoSound_) {
        log().error("MeshDeformerInputSlime: the object \"Squesh\" has no AudioSource");
        saidNoSound_ = true;
    }
    return sound;
}

void MeshDeformerInputSlime::update() {
    const eng::Input& in = input();
    if (in.getMouseButton(0)) HandleInput();
    // A cancelled touch has ended too (the system took the finger): the squish must not play
    // on without one. Finger 0 drives button 0, so either says the finger is gone.
    bool released = in.getMouseButtonUp(0);
    for (const eng::Touch& t : in.touches()) {
        if (t.fingerId == 0 &&
            (t.phase == eng::TouchPhase::Ended || t.phase == eng::TouchPhase::Canceled)) {
            released = true;
        }
    }
    if (!released) return;
    if (eng::GameObject* squesh = runtime().find(kSquesh)) {
        if (auto* sound = squeshSound(*squesh)) sound->stop();
    }
}

void MeshDeformerInputSlime::HandleInput() {
    const eng::Camera* camera = eng::Camera::main(runtime());
    if (!camera) {
        if (!saidNoCamera_) log().error("MeshDeformerInputSlime: no main camera to aim the squish");
        saidNoCamera_ = true;
        return;
    }
    const auto* physics = runtime().findModule<eng::Physics>();
    if (!physics) {
        if (!saidNoPhysics_) log().error("MeshDeformerInputSlime: no physics world to cast in");
        saidNoPhysics_ = true;
        return;
    }
    const auto hit = physics->raycast(camera->screenPointToRay(input().mousePosition()));
    if (hit) {
        auto* deformer = hit->collider->gameObject().getComponent<MeshDeformerSlime>();
        if (!deformer) return;  // not a slime: the sound stays as it is
        // The push is repeated on each held frame. With the default offset, a hit at (0, 2, 0)
        // with normal (0, 1, 0) pushes from (0, 2.1, 0).
        deformer->AddDeformingForce(hit->point + hit->normal * forceOffset, force);
        if (eng::GameObject* squesh = runtime().find(kSquesh)) {
            auto* sound = squeshSound(*squesh);
            // This runs on every held frame too, so the sound is started only when silent.
            if (sound && !sound->isPlaying()) sound->play();
        }
        return;
    }
    // Reached when the ray meets no collider: sliding off into empty space stops the sound though
    // the pointer is still down, and sliding back onto a slime starts it again.
    if (eng::GameObject* squesh = runtime().find(kSquesh)) {
        if (auto* sound = squeshSound(*squesh)) sound->stop();
        log().info("Oh i m from main else ");
    }
}

}  // namespace game
