#include "engine/core/Random.h"

#include <utility>

namespace eng {

int Random::range(int a, int b) {
    if (a > b) std::swap(a, b);
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a) + 1;
    // Rejection keeps every value equally likely: draws past the last whole multiple of the
    // span are thrown away.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    std::uint64_t draw;
    do {
        draw = engine_();
    } while (draw >= limit);
    return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(draw % span));
}

float Random::value() {
    return static_cast<float>(static_cast<double>(engine_()) / 4294967295.0);
}

float Random::range(float a, float b) {
    return a + (b - a) * value();
}

}  // namespace eng
