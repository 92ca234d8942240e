/*
 * Checks its bindings at awake and runs them in fire, which tests no enabled state itself:
 * Gestures::begin does that before calling, a script's own call does not.
 */
#include "kits/gestures/FingerDown.h"

#include "engine/core/Runtime.h"

namespace kits::gestures {

void FingerDown::reflect(eng::Reflect<FingerDown>& r) {
    r.field("onFingerDown", &FingerDown::onFingerDown).method("fire", &FingerDown::fire);
}

std::string FingerDown::where() const {
    return "FingerDown " + gameObject().path() + ", onFingerDown";
}

void FingerDown::awake() {
    onFingerDown.check(runtime(), where(), false);
}

void FingerDown::fire() {
    onFingerDown.invoke(runtime(), where());
}

}  // namespace kits::gestures
