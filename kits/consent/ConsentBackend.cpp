/*
 * Maps the consent enums to fixed words and a status word back to its value, with the reader
 * comparing against the writer's output so that the two spellings cannot drift apart.
 */
#include "kits/consent/ConsentBackend.h"

namespace kits::consent {

std::string_view toString(DebugGeography geography) {
    switch (geography) {
        case DebugGeography::Disabled:
            return "disabled";
        case DebugGeography::EEA:
            return "eea";
        case DebugGeography::NotEEA:
            return "notEea";
    }
    return "?";
}

std::string_view toString(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown:
            return "unknown";
        case ConsentStatus::NotRequired:
            return "notRequired";
        case ConsentStatus::Required:
            return "required";
        case ConsentStatus::Obtained:
            return "obtained";
    }
    return "?";
}

std::optional<ConsentStatus> statusNamed(std::string_view name) {
    // A status added to the enum must be added here too, or its word will print but not read back.
    // The match is exact, so "Required" gives null.
    for (auto s : {ConsentStatus::Unknown, ConsentStatus::NotRequired, ConsentStatus::Required,
                   ConsentStatus::Obtained}) {
        if (toString(s) == name) return s;
    }
    return std::nullopt;
}

}  // namespace kits::consent
