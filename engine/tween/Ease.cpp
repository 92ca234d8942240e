#include "engine/tween/Ease.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>

namespace eng {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;  // about a 10% overshoot
constexpr float kBackInOut = kBack * 1.525f;

float outBounce(float t) {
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

float curve(Ease ease, float t) {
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
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

float evaluate(Ease ease, float t) {
    // The expo and elastic formulas only approach their ends; a finished tween must sit exactly
    // on its end value, so the ends are pinned for every curve.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return curve(ease, t);
}

std::string_view toString(Ease ease) {
    const auto i = static_cast<std::size_t>(ease);
    return i < kNames.size() ? kNames[i] : std::string_view("?");
}

Result<Ease> easeFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (equalsIgnoringCase(name, kNames[i])) return static_cast<Ease>(i);
    }
    return Error{"unknown ease \"" + std::string(name) + "\""};
}

}  // namespace eng
