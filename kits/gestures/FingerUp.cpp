/*
 * Checks its bindings at awake and runs them in fire, which Gestures::end calls for ended and
 * cancelled fingers alike, without telling the bindings which.
 */
#include "kits/gestures/FingerUp.h"

#include "engine/core/Runtime.h"

namespace kits::gestures {

void FingerUp::reflect(eng::Reflect<FingerUp>& r) {
    r.field("onFingerUp", &FingerUp::onFingerUp).method("fire", &FingerUp::fire);
}

std::string FingerUp::where() const {
    return "FingerUp " + gameObject().path() + ", onFingerUp";
}

void FingerUp::awake() {
    onFingerUp.check(runtime(), where(), false);
}

void FingerUp::fire() {
    onFingerUp.invoke(runtime(), where());
}

}  // namespace kits::gestures
