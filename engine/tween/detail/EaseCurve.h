// The easing formulas as inline code, so that the tween walk compiles each tween's curve to
// one switch in its loop instead of a call per tween. Private to the tween layer.
#pragma once

#include <cmath>
#include <numbers>

#include "engine/tween/Ease.h"

namespace eng::detail {

namespace curves {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;  // about a 10% overshoot
constexpr float kBackInOut = kBack * 1.525f;

inline float outBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

/// The curve itself, for 0 < t < 1.
[[gnu::always_inline]] inline float curve(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1.0f - std::pow(1.0f - t, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine:
            return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.0f) / 2.0f;
        case Ease::InExpo:
            return std::pow(2.0f, 10.0f * t - 10.0f);
        case Ease::OutExpo:
            return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                            : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
        case Ease::InBack:
            return (kBack + 1.0f) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            const float c = kBackInOut;
            if (t < 0.5f) return (4.0f * t * t * ((c + 1.0f) * 2.0f * t - c)) / 2.0f;
            const float u = 2.0f * t - 2.0f;
            return (u * u * ((c + 1.0f) * u + c) + 2.0f) / 2.0f;
        }
        case Ease::InBounce:
            return 1.0f - outBounce(1.0f - t);
        case Ease::OutBounce:
            return outBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1.0f - outBounce(1.0f - 2.0f * t)) / 2.0f
                            : (1.0f + outBounce(2.0f * t - 1.0f)) / 2.0f;
        case Ease::InElastic: {
            constexpr float c = 2.0f * kPi / 3.0f;
            return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * c);
        }
        case Ease::OutElastic: {
            constexpr float c = 2.0f * kPi / 3.0f;
            return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * c) + 1.0f;
        }
        case Ease::InOutElastic: {
            constexpr float c = 2.0f * kPi / 4.5f;
            const float s = std::sin((20.0f * t - 11.125f) * c);
            return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) * s) / 2.0f
                            : (std::pow(2.0f, -20.0f * t + 10.0f) * s) / 2.0f + 1.0f;
        }
    }
    return t;
}

}  // namespace curves

/// Whether the curve's formula gives exactly 0 at 0 and 1 at 1 in floats, so that on 0..1 it
/// needs no pinning (the polynomial ones; the rest only come near, or round near).
constexpr bool meetsItsEnds(Ease ease) {
    switch (ease) {
        case Ease::Linear:
        case Ease::InQuad:
        case Ease::OutQuad:
        case Ease::InOutQuad:
        case Ease::InCubic:
        case Ease::OutCubic:
        case Ease::InOutCubic:
            return true;
        default:
            return false;
    }
}

/// evaluate(), inline: the curve with its ends pinned.
[[gnu::always_inline]] inline float eased(Ease ease, float t) {
    // The expo and elastic formulas only approach their ends; a finished tween must sit exactly
    // on its end value, so the ends are pinned for every curve.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return curves::curve(ease, t);
}

/// eased() for a `t` known to be in 0..1, with the curve known when compiling.
template <Ease E>
[[gnu::always_inline]] inline float easedWithin(float t) {
    if constexpr (meetsItsEnds(E)) {
        return curves::curve(E, t);
    } else {
        return eased(E, t);
    }
}

}  // namespace eng::detail
