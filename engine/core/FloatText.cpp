#include "engine/core/FloatText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace eng {

namespace {

/// A decimal `digits` x 10^`exponent`; `digits` has no trailing zero unless it is 0.
struct Decimal {
    std::int64_t digits = 0;
    int exponent = 0;
};

std::int64_t powerOfTen(int n) {
    std::int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

bool readsBackAs(Decimal d, float value) {
    char text[48];
    std::snprintf(text, sizeof text, "%lldE%d", static_cast<long long>(d.digits), d.exponent);
    const float back = std::strtof(text, nullptr);
    return std::memcmp(&back, &value, sizeof back) == 0;
}

/// `value` (finite, above zero) correctly rounded to `count` significant digits.
Decimal rounded(float value, int count) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*e", count - 1, static_cast<double>(value));
    Decimal d;
    const char* c = text;
    for (; *c != 'e'; ++c) {
        if (*c != '.') d.digits = d.digits * 10 + (*c - '0');
    }
    d.exponent = std::atoi(c + 1) - (count - 1);
    return d;
}

/// The shortest decimal that reads back as `value` (finite, above zero). A correctly rounded
/// one is the nearest of its length, but just above a power of two the gap below is half the
/// gap above, so the rounded one can miss where its neighbour on the far side still fits.
Decimal shortest(float value) {
    for (int count = 1;; ++count) {
        const Decimal near = rounded(value, count);
        if (readsBackAs(near, value)) return near;
        const std::int64_t low = powerOfTen(count - 1);
        Decimal up{near.digits + 1, near.exponent};
        if (up.digits == low * 10) up = Decimal{low, near.exponent + 1};
        if (readsBackAs(up, value)) return up;
        Decimal down{near.digits - 1, near.exponent};
        if (down.digits < low) down = Decimal{low * 10 - 1, near.exponent - 1};
        if (readsBackAs(down, value)) return down;
    }
}

}  // namespace

std::string shortestText(float value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    std::string out = std::signbit(value) ? "-" : "";
    if (std::isinf(value)) return out + "inf";
    if (value == 0.0f) return out + "0";
    const float magnitude = std::fabs(value);

    Decimal d = shortest(magnitude);
    while (d.digits % 10 == 0) {
        d.digits /= 10;
        ++d.exponent;
    }
    const std::string digits = std::to_string(d.digits);
    const int count = static_cast<int>(digits.size());

    // Fixed wins where it is no longer than scientific: 1e4 is "10000", 1234e5 "123400000",
    // 1e-3 "0.001", 1234e-7 "0.0001234".
    const int lowest = count == 1 ? -3 : -(count + 3);
    const int highest = count == 1 ? 4 : 5;
    if (d.exponent < lowest || d.exponent > highest) {
        out += digits[0];
        // Appended piece by piece: GCC 12 at -O3 mistakes `"." + substr` for an overlapping copy.
        if (count > 1) out.append(1, '.').append(digits, 1);
        char exponent[16];
        std::snprintf(exponent, sizeof exponent, "e%+03d", d.exponent + count - 1);
        return out + exponent;
    }
    if (d.exponent > 0) {
        // Zeros after the shortest digits could name a different whole number than the float
        // is; the float's own value is exact and just as long.
        char whole[48];
        std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(magnitude));
        return out + whole;
    }
    const int point = count + d.exponent;  // digits before the decimal point
    if (point > 0) {
        out += digits.substr(0, static_cast<std::size_t>(point));
        if (point < count) out.append(1, '.').append(digits, static_cast<std::size_t>(point));
        return out;
    }
    return out + "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
}

}  // namespace eng
