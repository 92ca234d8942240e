// Easing curves: how a tween's progress over time maps to progress along its value. The
// formulas are the usual ones; tweens default to OutQuad.
#pragma once

#include <string_view>

#include "engine/core/Result.h"

namespace eng {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    InElastic,
    OutElastic,
    InOutElastic,
};

/// Number of easing curves, for walking all of them (Ease values are 0..kEaseCount-1).
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutElastic) + 1;

/// Eased progress of linear progress `t` (clamped to 0..1). Exactly 0 at 0 and 1 at 1; Back
/// and Elastic curves overshoot in between.
float evaluate(Ease ease, float t);

/// The name scene data and logs use: "linear", "outQuad", "inOutBounce"...
std::string_view toString(Ease ease);

/// The curve of a name, case-insensitive ("outQuad", "OUTQUAD"); an error names the unknown one.
Result<Ease> easeFromName(std::string_view name);

}  // namespace eng
