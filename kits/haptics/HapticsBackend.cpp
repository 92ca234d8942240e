/*
 * Maps each haptic kind to a fixed text, which SimulatedHaptics writes into its trace events.
 */
#include "kits/haptics/HapticsBackend.h"

namespace kits::haptics {

std::string_view toString(HapticKind kind) {
    switch (kind) {
        case HapticKind::Selection:
            return "selection";
        case HapticKind::Success:
            return "success";
        case HapticKind::Warning:
            return "warning";
        case HapticKind::Failure:
            return "failure";
        case HapticKind::LightImpact:
            return "lightImpact";
        case HapticKind::MediumImpact:
            return "mediumImpact";
        case HapticKind::HeavyImpact:
            return "heavyImpact";
        case HapticKind::RigidImpact:
            return "rigidImpact";
        case HapticKind::SoftImpact:
            return "softImpact";
    }
    // Reached only by a value outside the enumerators; with no default case, compilers can warn
    // when a new kind is left out.
    return "?";
}

}  // namespace kits::haptics
