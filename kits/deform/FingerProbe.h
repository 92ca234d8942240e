// Where the held finger lands this frame, worked out once a frame for every slime deformer of a
// runtime: one screen ray however many slimes listen.
//
// What a phone back end would replace: the source of the finger (the platform's touch stream
// instead of eng::Input's first finger and mouse button 0) and the UI test (the platform's own
// event system deciding a touch belongs to a button).
#pragma once

#include <glm/vec2.hpp>
#include <optional>

#include "engine/core/RuntimeExtension.h"
#include "engine/physics/Physics.h"

namespace eng {
class Runtime;
}

namespace kits::deform {

/// The finger of one frame, as the deformers see it.
struct Finger {
    bool held = false;         ///< the primary pointer (finger 0 or mouse button 0) is down
    glm::vec2 position{0.0f};  ///< screen pixels, origin bottom-left
    /// The press began on UI that takes touches (a button, a panel): it is not a squish.
    bool onUi = false;
    /// The nearest collider under the finger while held and not on UI; none without a main
    /// camera or a physics world (one error line a runtime). The collider pointer is good for
    /// this frame.
    std::optional<eng::RaycastHit> hit;
};

class FingerProbe final : public eng::RuntimeExtension {
  public:
    /// The finger of the runtime's current frame, cast on the first ask of the frame.
    static const Finger& of(eng::Runtime& runtime);

  private:
    void probe(eng::Runtime& runtime);
    Finger finger_;
    long long frame_ = -1;      ///< the frame finger_ was worked out in
    bool pressOnUi_ = false;    ///< kept from the frame the press began
    long long heldSince_ = -1;  ///< the last frame the press was seen held
    bool saidMissing_ = false;  ///< no camera or no physics world, said once
};

}  // namespace kits::deform
