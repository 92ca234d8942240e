#include "kits/deform/FingerProbe.h"

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/ui/UI.h"

namespace kits::deform {

const Finger& FingerProbe::of(eng::Runtime& runtime) {
    FingerProbe& self = runtime.extension<FingerProbe>();
    if (self.frame_ != runtime.time().frameCount) self.probe(runtime);
    return self.finger_;
}

void FingerProbe::probe(eng::Runtime& runtime) {
    const eng::Input& input = runtime.input();
    const long long frame = runtime.time().frameCount;
    frame_ = frame;
    finger_ = {};
    finger_.held = input.getMouseButton(0);
    finger_.position = input.mousePosition();
    if (!finger_.held) return;
    // Whether the press began on UI is decided where it began. A probe that missed that frame
    // (no deformer was listening) decides where the finger is now.
    if (input.getMouseButtonDown(0) || heldSince_ != frame - 1) {
        const auto* ui = runtime.findModule<eng::UI>();
        pressOnUi_ = ui && ui->raycast(finger_.position) != nullptr;
    }
    heldSince_ = frame;
    finger_.onUi = pressOnUi_;
    if (finger_.onUi) return;
    const eng::Camera* camera = eng::Camera::main(runtime);
    const auto* physics = runtime.findModule<eng::Physics>();
    if (!camera || !physics) {
        // Said once a runtime: every deformer of it would say the same each frame.
        if (!saidMissing_) {
            runtime.log().error(!camera ? "SlimeDeformer: no main camera to aim the finger with"
                                        : "SlimeDeformer: no physics world to find the slime in");
            saidMissing_ = true;
        }
        return;
    }
    finger_.hit = physics->raycast(camera->screenPointToRay(finger_.position));
}

}  // namespace kits::deform
