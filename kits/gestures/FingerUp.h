// FingerUp: the bindings called when a finger that landed on this object lifts, wherever it
// is then, or is cancelled, as a button's pointer up. Switched on and off per stage by
// enabling the component.
#pragma once

#include <string>

#include "engine/core/Reflect.h"
#include "engine/ui/UiEvent.h"
#include "kits/gestures/Gestures.h"

namespace kits::gestures {

class FingerUp final : public GestureTarget {
  public:
    static void reflect(eng::Reflect<FingerUp>& r);

    /// Called when a finger that landed on this object ends or is cancelled (phase 5).
    eng::UiEvent onFingerUp;

    /// Checks the bindings once the scene is built, so a broken one shows at load.
    void awake() override;
    /// Runs the bindings (the kit calls it; scripts may too).
    void fire();

  private:
    std::string where() const;
};

}  // namespace kits::gestures
