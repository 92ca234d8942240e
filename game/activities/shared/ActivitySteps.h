// The steps the container activities (fruit, macaron, donut) share: reading a container's
// number, gliding it to its place, switching colliders, moving the camera, letting pieces fall
// into the bowl, sending things off screen, freezing what fell and stirring the slime's colour.
// Free functions rather than a base class: each activity orders its frame its own way.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/tween/Tweens.h"

namespace game::activity {

/// `step` of `script`, to run when a tween ends or a call comes due; it does nothing once the
/// script is gone (a scene left mid-stage).
template <class S>
std::function<void()> whileAlive(S& script, void (S::*step)()) {
    return [self = eng::Ref<S>(&script), step] {
        if (self) (self.get()->*step)();
    };
}

/// Entry `i` of a scene list, or null past its ends.
template <class T>
T* entry(const std::vector<eng::Ref<T>>& list, int i) {
    if (i < 0 || i >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(i)].get();
}

/// The number written in the last two characters of `name`, when it is 1..`count` (a list of
/// `count` containers); otherwise none.
std::optional<int> containerNumber(std::string_view name, int count);

/// The container number of a picked object named `name` (see containerNumber); none, with one
/// error line naming `activity` and the object, when it has none, so nothing is picked.
std::optional<int> pickedNumber(eng::Runtime& runtime, const char* activity, std::string_view name,
                                int count);

/// The soft pulse of a held tool, unless the haptic feedback service is switched off.
void softPulse(const eng::Runtime& runtime);

/// Tweens the local position of `object` to the world position of `mark`, and its local
/// Euler angles to those (0..360) of the mark's world rotation, both over `seconds`.
void glideToMark(eng::Tweens& tweens, eng::Transform& object, const eng::Transform& mark,
                 float seconds);

/// Enables or disables the first collider of each listed object that has one, in list order.
void setColliders(const std::vector<eng::Ref<eng::GameObject>>& objects, bool enabled);
/// The first collider of `object`, switched; false when it has none.
bool setCollider(eng::GameObject* object, bool enabled);

/// The main camera's transform, or null when the scene has none.
eng::Transform* mainCamera(const eng::Runtime& runtime);
/// Tweens the main camera's local position to the world position of `mark` over `seconds`,
/// linearly, then runs `done`. Without a camera `done` still runs (at once), so a stage whose
/// camera is missing still ends.
void cameraToMark(eng::Runtime& runtime, const eng::Transform* mark, float seconds,
                  std::function<void()> done);

/// The nearest collider along the main camera's ray through screen pixel `px`, within
/// `reach` world units.
std::optional<eng::RaycastHit> screenHit(const eng::Runtime& runtime, glm::vec2 px, float reach);

/// Drops `piece` into the bowl: re-parented to `holder` keeping its world pose, its first
/// collider enabled, its body switched to dynamic with gravity. Missing parts are skipped.
void letGo(eng::GameObject& piece, eng::GameObject* holder);
/// Switches `piece`'s body to dynamic with gravity, when it has one.
void makeFall(eng::GameObject& piece);
/// Re-parents keeping the world pose (null `holder`: left where it is).
void reparent(eng::GameObject& piece, eng::GameObject* holder);

/// Tweens the local x of `object` to `x` over `seconds` after `delay`: off screen and away.
eng::TweenHandle sendAway(eng::Tweens& tweens, eng::Transform& object, float x, float seconds,
                          float delay = 0.0f);

/// Freezes everything that fell into `holder`: each child's body kinematic without gravity,
/// its first collider off, so the contents stay where they lie while the holder sinks.
void freezeContents(eng::Transform& holder);

/// Moves `material`'s colour toward `target` by min(max(dt × rate, 0), 1) of the way, each
/// channel on its own (alpha too), in single precision.
void stirColour(eng::Material& material, const eng::Color& target, float dt, float rate);

/// One frame of the final stirring: when the first touch moves over an object named "slime"
/// (a ray of `reach` units), `seconds` gains the frame time, `holder` sinks by `sinkStep` (its
/// local position is (0, `height`, 0)), the slime's own material moves toward `endColour` at
/// `colourRate`, and `sound` plays unless it plays already. Missing parts are skipped.
struct Stirring {
    eng::GameObject* slime = nullptr;
    eng::GameObject* holder = nullptr;
    const eng::Material* endColour = nullptr;
    eng::AudioSource* sound = nullptr;
    float reach = 100.0f;
    float sinkStep = 0.002f;
    float colourRate = 0.4f;
};
void stirFrame(eng::Runtime& runtime, const Stirring& parts, float& seconds, float& height);

/// The final mix begins: the main camera glides to `mark`'s world pose over 0.5 s, what fell
/// into `holder` freezes where it lies, and `slime` is squished and painted from now on.
/// Missing parts are skipped.
void openMixingView(eng::Runtime& runtime, const eng::Transform* mark, eng::GameObject* holder,
                    eng::GameObject* slime);
/// Switches the slime deformer of `slime`, when it has one.
void setSquish(eng::GameObject& slime, bool enabled);
/// Switches on the fade of the paint on `slime`, when it has one.
void fadePaint(eng::GameObject& slime);

/// Sets blend shape 0 of the object's skinned mesh, when it has one.
void setBlend0(eng::GameObject* object, float weight);

/// Switches the drag, position limits, finger-down and finger-up of a dragged tool together.
void setToolGestures(eng::GameObject& tool, bool enabled);
/// Switches only the drag (a finger drag or a manual translate) and the position limits of a
/// tool.
void setToolDrag(eng::GameObject& tool, bool enabled);
/// Switches only the finger-down and finger-up bindings of a tool.
void setFingerEvents(eng::GameObject& tool, bool enabled);
/// Switches the painting of `slime`: its paintable and paintable textures.
void setPainting(eng::GameObject& slime, bool enabled);

}  // namespace game::activity
