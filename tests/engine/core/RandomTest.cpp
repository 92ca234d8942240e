// The runtime's random source: the same seed gives the same run, ranges include both ends and
// keep to them, and whole-range draws are sound.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "engine/core/Random.h"

namespace {

TEST(Random, TheSameSeedGivesTheSameSequenceAndAnotherSeedAnother) {
    auto draw = [](std::uint32_t seed) {
        eng::Random r(seed);
        std::vector<int> out;
        for (int i = 0; i < 20; ++i) out.push_back(r.range(0, 1000));
        return out;
    };
    EXPECT_EQ(draw(7), draw(7));
    EXPECT_NE(draw(7), draw(8));
    eng::Random r(7);
    const int first = r.range(0, 1000);
    r.range(0, 1000);
    r.setSeed(7);
    EXPECT_EQ(r.range(0, 1000), first) << "setSeed starts the sequence again";
}

TEST(Random, WholeRangesIncludeBothEndsAndNothingBeyond) {
    struct Case {
        int a, b;
    };
    for (const Case c : {Case{1, 6}, Case{6, 1}, Case{-3, 3}, Case{5, 5}}) {
        SCOPED_TRACE(testing::Message() << c.a << ".." << c.b);
        eng::Random r(1);
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) seen.insert(r.range(c.a, c.b));
        EXPECT_EQ(*seen.begin(), std::min(c.a, c.b));
        EXPECT_EQ(*seen.rbegin(), std::max(c.a, c.b));
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(std::abs(c.b - c.a) + 1));
    }
    eng::Random r(2);
    for (int i = 0; i < 1000; ++i) {
        const int v = r.range(INT_MIN, INT_MAX);  // the span does not fit an int
        (void)v;
        const float f = r.range(-2.0f, 3.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 3.0f);
    }
}

}  // namespace
