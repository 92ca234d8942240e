// FingerDown: the bindings a finger landing on this object calls, as a button's pointer down
// does. Switched on and off per stage by enabling the component.
#pragma once

#include <string>

#include "engine/core/Reflect.h"
#include "engine/ui/UiEvent.h"
#include "kits/gestures/Gestures.h"

namespace kits::gestures {

class FingerDown final : public GestureTarget {
  public:
    static void reflect(eng::Reflect<FingerDown>& r);

    /// Called when a finger that did not begin on the UI lands on this object (phase 5).
    eng::UiEvent onFingerDown;

    /// Checks the bindings once the scene is built, so a broken one shows at load.
    void awake() override;
    /// Runs the bindings (the kit calls it; scripts may too).
    void fire();

  private:
    std::string where() const;
};

}  // namespace kits::gestures
