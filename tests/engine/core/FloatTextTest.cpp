#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/FloatText.h"

namespace eng {
namespace {

float fromBits(std::uint32_t bits) {
    float f = 0.0f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Traces and saved files written before must keep their exact text, so each case is the spelling
// they already carry.
TEST(FloatTextTest, SpellsFloatsAsTracesAlwaysHave) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.3f, "0.3"},
        {-0.5f, "-0.5"},
        {1.0f, "1"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {100.0f, "100"},
        {10000.0f, "10000"},   // five characters either way: fixed
        {100000.0f, "1e+05"},  // scientific is shorter
        {123400000.0f, "123400000"},
        {123456789.0f, "123456792"},  // a whole number is written as the float really is
        {1e10f, "1e+10"},
        {0.001f, "0.001"},
        {0.0001f, "1e-04"},
        {0.0001234f, "0.0001234"},
        {0.00001234f, "1.234e-05"},
        {1.0f / 3.0f, "0.33333334"},
        {16777216.0f, "16777216"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::min(), "1.1754944e-38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {std::numeric_limits<float>::quiet_NaN(), "nan"},
        // On a power of two the gap below is half the gap above: the rounded digits (..774,
        // ..400) miss and only the neighbour above reads back.
        {fromBits(0x0f800000u) /* 2^-96 */, "1.2621775e-29"},
        {fromBits(0x6c800000u) /* 2^90 */, "1.2379401e+27"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shortestText(c.value), c.text) << "bits of " << c.text;
    }
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
std::string libraryText(float value) {
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    EXPECT_EQ(ec, std::errc());
    return std::string(text, end);
}

// Where the standard library can spell floats itself, every text must be exactly its text: the
// floats on each side of every power of two (where the gaps change), and a spread of the rest.
TEST(FloatTextTest, MatchesTheStandardLibraryOnPowersOfTwoAndASpread) {
    std::vector<std::uint32_t> patterns;
    for (std::uint32_t exponent = 0; exponent < 255; ++exponent) {
        const std::uint32_t base = exponent << 23;
        for (std::uint32_t m : {0u, 1u, 2u, 3u, 0x7ffffdu, 0x7ffffeu, 0x7fffffu}) {
            patterns.push_back(base | m);
        }
    }
    for (std::uint32_t bits = 0; bits < 0x7f800000u; bits += 40009u) patterns.push_back(bits);
    int mismatches = 0;
    for (std::uint32_t bits : patterns) {
        for (std::uint32_t sign : {0u, 0x80000000u}) {
            const float value = fromBits(bits | sign);
            const std::string ours = shortestText(value);
            const std::string theirs = libraryText(value);
            if (ours != theirs && ++mismatches <= 10) {
                ADD_FAILURE() << "bits 0x" << std::hex << (bits | sign) << ": " << ours
                              << " where the library writes " << theirs;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}
#endif

}  // namespace
}  // namespace eng
