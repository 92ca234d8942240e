/*
 * Turns named haptic calls into requests to the haptics kit of the runtime passed in. The named
 * pulses share one helper, while transient, continuous and stop requests build their own
 * parameters. The isVibrate switch is tested in each gated method rather than in the helpers, so a
 * new operation has to test it itself.
 */
#include "game/app/VibrationManager.h"

#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "kits/Kits.h"

// The haptic service's slot reads as whether the service has been made; writing false drops
// it, so that a test can see the first use make a fresh one.
template <>
struct eng::FieldTraits<std::unique_ptr<game::VibrationManager>> {
    static FieldType type(const TypeRegistry&) { return {ValueKind::Bool}; }
    static Value get(const std::unique_ptr<game::VibrationManager>& v, const FieldType&) {
        return Value(v != nullptr);
    }
    // Writing true fills an empty slot but leaves an existing service, with its isVibrate setting,
    // as it is. Writing false discards that setting too, because the next service starts with
    // isVibrate true.
    static bool set(std::unique_ptr<game::VibrationManager>& out, const Value& v,
                    const FieldType&) {
        const bool* made = v.as<bool>();
        // A value that is not a bool is refused and the slot stays untouched.
        if (!made) return false;
        if (!*made)
            out.reset();
        else
            game::VibrationManager::Instance();
        return true;
    }
};

namespace game {

// The slot is a unique_ptr, which the FieldTraits specialization above presents as a bool; that
// specialization must stay ahead of its first use.
void VibrationManager::reflect(eng::Reflect<VibrationManager>& r) {
    r.staticField("instance", &VibrationManager::instance);
}

using kits::haptics::HapticKind;

namespace {

// Null when the runtime has no kits, so callers test the result before each request.
kits::haptics::HapticsBackend* haptics(const eng::Runtime& runtime) {
    kits::Kits* k = kits::Kits::find(runtime);
    return k ? &k->haptics() : nullptr;
}

// Named pulses ask for neither the vibration fallback nor rumble.
void pulse(const eng::Runtime& runtime, HapticKind kind) {
    if (auto* h = haptics(runtime))
        h->pulse({.kind = kind, .vibrateFallback = false, .rumble = false});
}

}  // namespace

VibrationManager& VibrationManager::Instance() {
    // The constructor is private, so std::make_unique could not call it; new works here because
    // this is a member.
    if (!instance) instance.reset(new VibrationManager());
    return *instance;
}

void VibrationManager::SoftVibration(const eng::Runtime& runtime) {
    if (isVibrate) pulse(runtime, HapticKind::SoftImpact);
}

void VibrationManager::LightVibration(const eng::Runtime& runtime) {
    if (isVibrate) pulse(runtime, HapticKind::LightImpact);
}

void VibrationManager::MediumVibration(const eng::Runtime& runtime) {
    if (isVibrate) pulse(runtime, HapticKind::MediumImpact);
}

void VibrationManager::HeavyVibration(const eng::Runtime& runtime) {
    if (isVibrate) pulse(runtime, HapticKind::HeavyImpact);
}

void VibrationManager::FailureVibration(const eng::Runtime& runtime) {
    if (isVibrate) pulse(runtime, HapticKind::Failure);
}

void VibrationManager::SelectionVibration(const eng::Runtime& runtime) {
    // Goes out even when isVibrate is false.
    pulse(runtime, HapticKind::Selection);
}

void VibrationManager::TransientHaptic(const eng::Runtime& runtime) {
    if (!isVibrate) return;
    if (auto* h = haptics(runtime)) {
        h->transient({.intensity = 0.5f, .sharpness = 0.5f, .rumble = false});
    }
}

void VibrationManager::ContinueVibaration(const eng::Runtime& runtime, float intensity,
                                          float sharpnes, float duration) {
    if (!isVibrate) return;
    if (auto* h = haptics(runtime)) {
        // Intensity, sharpness and duration are passed on as given, with no range check here.
        h->continuous({.intensity = intensity,
                       .sharpness = sharpnes,
                       .duration = duration,
                       .fallbackKind = std::nullopt,
                       .rumble = false,
                       .threaded = false,
                       .fullIntensity = true});
    }
}

void VibrationManager::StopVibration(const eng::Runtime& runtime) {
    if (!isVibrate) return;
    if (auto* h = haptics(runtime)) h->stop({.rumble = false});
}

void VibrationManager::StopContinueVibration(const eng::Runtime& runtime) {
    // Ignores the switch, so a continuous haptic begun while isVibrate was true can still be ended
    // after it is turned off.
    if (auto* h = haptics(runtime)) h->stop({.rumble = false});
}

void VibrationManager::PlayAHAP(int /*index*/) {}

}  // namespace game
