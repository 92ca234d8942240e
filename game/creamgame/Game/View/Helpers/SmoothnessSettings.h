// SmoothnessSettings: the drop-down that sets how densely cream is laid.
#pragma once

#include "engine/core/Script.h"
#include "engine/ui/Selectable.h"

namespace Game::View::Helpers {

class SmoothnessSettings : public eng::Script {
  public:
    static void reflect(eng::Reflect<SmoothnessSettings>& r);

    // Fixed here, not authored: the options' spacing in seconds of machine movement.
    float _normal = 0.15f;
    float _high = 0.1f;
    float _veryHigh = 0.0001f;
    eng::Ref<eng::Dropdown> _dropdown;

    /// Listens to the drop-down on this object and starts at the finest spacing, whatever
    /// option it shows.
    void Initialize();
    /// Option 0 normal, 1 high, any other very high.
    void OnValueChanged(int value);
};

}  // namespace Game::View::Helpers
