#include "kits/haptics/SimulatedHaptics.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "engine/core/FloatText.h"

namespace kits::haptics {

using nlohmann::json;

namespace {

// Floats go out as their shortest decimal spelling, so a trace reads 0.3 rather than the
// double nearest the float 0.3; read back as a float it is the same number.
json number(float value) {
    return std::strtod(eng::shortestText(value).c_str(), nullptr);
}

}  // namespace

eng::Status SimulatedHaptics::configure(const json& settings) const {
    if (!settings.is_object()) return eng::Error{"haptics: settings must be an object"};
    if (!settings.empty()) {
        return eng::Error{"haptics: unknown setting \"" + settings.begin().key() + "\""};
    }
    return eng::okStatus();
}

void SimulatedHaptics::trace(json fields) const {
    if (!runtime_) {
        // Only wiring code can get here: scripts reach the back end through an attached Kits.
        std::fprintf(stderr, "kits::haptics::SimulatedHaptics used before attach()\n");
        std::abort();
    }
    runtime_->trace().emit("haptics", std::move(fields));
}

// The pulse's kind goes out as "type": "kind" is the trace event's own field.
void SimulatedHaptics::pulse(const PulseRequest& r) {
    trace({{"op", "pulse"},
           {"type", toString(r.kind)},
           {"vibrateFallback", r.vibrateFallback},
           {"rumble", r.rumble}});
}

void SimulatedHaptics::transient(const TransientRequest& r) {
    trace({{"op", "transient"},
           {"intensity", number(r.intensity)},
           {"sharpness", number(r.sharpness)},
           {"rumble", r.rumble}});
}

void SimulatedHaptics::continuous(const ContinuousRequest& r) {
    trace({{"op", "continuous"},
           {"intensity", number(r.intensity)},
           {"sharpness", number(r.sharpness)},
           {"duration", number(r.duration)},
           {"fallbackType", r.fallbackKind ? json(toString(*r.fallbackKind)) : json(nullptr)},
           {"rumble", r.rumble},
           {"threaded", r.threaded},
           {"fullIntensity", r.fullIntensity}});
}

void SimulatedHaptics::stop(const StopRequest& r) {
    trace({{"op", "stop"}, {"rumble", r.rumble}});
}

}  // namespace kits::haptics
