/*
 * Converts easing curves to names and back through one table, and leaves the curve arithmetic to
 * detail::eased.
 */
#include "engine/tween/Ease.h"

#include <array>
#include <string>

#include "engine/tween/detail/EaseCurve.h"

namespace eng {

namespace {

// Indexed by the value of Ease, so the order must match the enum: "outQuad" sits at 2, as
// Ease::OutQuad does. A missing name would still compile and leave an empty last entry.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "linear",      "inQuad",    "outQuad",    "inOutQuad",    "inCubic",  "outCubic",
    "inOutCubic",  "inSine",    "outSine",    "inOutSine",    "inExpo",   "outExpo",
    "inOutExpo",   "inBack",    "outBack",    "inOutBack",    "inBounce", "outBounce",
    "inOutBounce", "inElastic", "outElastic", "inOutElastic",
};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) {
            // Folds ASCII letters only, whatever the locale.
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

float evaluate(Ease ease, float t) {
    return detail::eased(ease, t);
}

std::string_view toString(Ease ease) {
    const auto i = static_cast<std::size_t>(ease);
    // A negative value wraps to a huge index in the cast, so it gives "?" too.
    return i < kNames.size() ? kNames[i] : std::string_view("?");
}

Result<Ease> easeFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (equalsIgnoringCase(name, kNames[i])) return static_cast<Ease>(i);
    }
    return Error{"unknown ease \"" + std::string(name) + "\""};
}

}  // namespace eng
