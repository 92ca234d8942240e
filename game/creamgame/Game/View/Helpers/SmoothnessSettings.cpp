/*
 * Keeps the shared GameConfig::SMOOTHNESS in step with the drop-down. Initialize() finds the
 * drop-down, adds the listener and sets the starting value; later changes go through
 * OnValueChanged().
 */
#include "game/creamgame/Game/View/Helpers/SmoothnessSettings.h"

#include "engine/core/Log.h"
#include "game/creamgame/Config/GameConfig.h"

namespace Game::View::Helpers {

void SmoothnessSettings::reflect(eng::Reflect<SmoothnessSettings>& r) {
    r.field("_normal", &SmoothnessSettings::_normal)
        .field("_high", &SmoothnessSettings::_high)
        .field("_veryHigh", &SmoothnessSettings::_veryHigh)
        .field("_dropdown", &SmoothnessSettings::_dropdown)
        .method("OnValueChanged", &SmoothnessSettings::OnValueChanged);
}

void SmoothnessSettings::Initialize() {
    _dropdown = getComponent<eng::Dropdown>();
    if (_dropdown) {
        // The listener carries a Ref to this component and tests it first, so a call that comes
        // after the component is gone does nothing.
        _dropdown->onValueChanged.addListener(
            [this, self = eng::Ref<SmoothnessSettings>(*this)](const eng::Value& v) {
                if (!self) return;
                if (const int* index = v.as<int>()) OnValueChanged(*index);
            });
    } else {
        log().error(gameObject().path() + ": SmoothnessSettings has no Dropdown beside it");
    }
    // Set even when no drop-down was found, so the spacing does not depend on it.
    Config::GameConfig::SMOOTHNESS = _veryHigh;
}

void SmoothnessSettings::OnValueChanged(int value) {
    // Index 1 gives 0.1, while 2, or an unexpected -1, gives 0.0001.
    Config::GameConfig::SMOOTHNESS = value == 0 ? _normal : value == 1 ? _high : _veryHigh;
}

}  // namespace Game::View::Helpers
