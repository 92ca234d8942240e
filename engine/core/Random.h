// Random: the runtime's one seeded source of random numbers, so that a run from the same seed
// plays the same way in the runner, the player and tests. Main thread only.
#pragma once

#include <cstdint>
#include <random>

namespace eng {

class Random {
  public:
    explicit Random(std::uint32_t seed = 0) { setSeed(seed); }

    /// Starts the sequence again from `seed`.
    void setSeed(std::uint32_t seed) {
        seed_ = seed;
        engine_.seed(seed);
    }
    std::uint32_t seed() const { return seed_; }

    /// A whole number from a to b, both included (either order).
    int range(int a, int b);
    /// A number from a to b, both included (either order).
    float range(float a, float b);
    /// A number from 0 to 1, both included.
    float value();

  private:
    // The engine is the standard's exactly specified Mersenne Twister; the mapping to ranges
    // is our own, because the standard's distributions differ between libraries.
    std::mt19937 engine_;
    std::uint32_t seed_ = 0;
};

}  // namespace eng
