// The float maths the game and the physics call must give the same bits on the desktop as in the
// web build's C library, on every processor. These inputs are ones where the system's own
// library rounds the last bit the other way.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

struct Case {
    const char* call;
    std::function<float(float, float)> f;
    float x, y;
    float expected;  // as the web build's library gives it
};

TEST(MathsLibrary, GivesTheWebBuildsLastBits) {
    const Case cases[] = {
        {"sinf", [](float x, float) { return sinf(x); }, -5.70100021f, 0, 0x1.1985fep-1f},
        {"cosf", [](float x, float) { return cosf(x); }, 4.89499998f, 0, 0x1.73e988p-3f},
        {"tanf", [](float x, float) { return tanf(x); }, 2.02200007f, 0, -0x1.082af4p+1f},
        {"asinf", [](float x, float) { return asinf(x); }, -0.388000011f, 0, -0x1.98060ep-2f},
        {"acosf", [](float x, float) { return acosf(x); }, 0.273999989f, 0, 0x1.4b1234p+0f},
        {"atan2f", [](float y, float x) { return atan2f(y, x); }, 1.54999995f, 6.92000008f,
         0x1.c3479ap-3f},
    };
    for (const Case& c : cases) {
        // Through volatiles, so the compiler cannot work the answer out itself.
        volatile float x = c.x, y = c.y;
        const float got = c.f(x, y);
        char text[64];
        std::snprintf(text, sizeof text, "%a", double(got));
        EXPECT_EQ(got, c.expected) << c.call << "(" << c.x << ") gave " << text;
    }
}

}  // namespace
