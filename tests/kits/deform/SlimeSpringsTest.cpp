// The spring arithmetic both deformers share: the order of its operations, and the guards that
// keep a slime finite whatever its scale and settings.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "kits/deform/SlimeSprings.h"

namespace test {
namespace {

using kits::deform::pushSprings;
using kits::deform::retainedShare;
using kits::deform::springScale;
using kits::deform::stepSprings;

// Runs must replay to the bit, so the step is compared with the formulas computed the long way,
// component by component in the written order; a regrouping (s × springForce first, dt ÷ s
// folded differently) changes the last bits and fails here.
TEST(SlimeSprings, AStepAndAPushAreTheWrittenFormulasToTheBit) {
    const std::vector<glm::vec3> rest = {
        {0.5f, 0.0f, 0.0f}, {0.0f, 0.3f, -0.4f}, {0.1f, 0.2f, 0.3f}};
    std::vector<glm::vec3> displaced = {{0.47f, 0.01f, 0.003f}, {0.02f, 0.27f, -0.41f}, rest[2]};
    std::vector<glm::vec3> velocity = {{0.3f, -0.2f, 0.1f}, {-0.05f, 0.4f, 0.0f}, {0, 0, 0}};
    const float k = 20.0f, dt = 1.0f / 60.0f, s = 1.7f, kept = retainedShare(1.0f, 5.0f, dt);
    const glm::vec3 point{0.0f, 0.1f, -0.9f};
    const float force = 10.0f, reducer = 0.2f;

    auto d = displaced;
    auto v = velocity;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        for (int c = 0; c < 3; ++c) {
            const float e = (d[i][c] - rest[i][c]) * s;
            v[i][c] = (v[i][c] - e * k * dt) * kept;
            d[i][c] = d[i][c] + v[i][c] * (dt / s);
        }
    }
    stepSprings(displaced, velocity, rest, k, kept, dt, s);
    for (std::size_t i = 0; i < rest.size(); ++i) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(displaced[i][c], d[i][c]) << "vertex " << i << " axis " << c;
            EXPECT_EQ(velocity[i][c], v[i][c]) << "vertex " << i << " axis " << c;
        }
    }

    for (std::size_t i = 0; i < rest.size(); ++i) {
        const glm::vec3 dd = (d[i] - point) * s;
        const float attenuated = force / (1.0f + (dd.x * dd.x + dd.y * dd.y + dd.z * dd.z));
        const float dv = dt * (reducer * attenuated);
        const float length = std::sqrt(dd.x * dd.x + dd.y * dd.y + dd.z * dd.z);
        for (int c = 0; c < 3; ++c) v[i][c] = v[i][c] + dd[c] / length * dv;
    }
    pushSprings(displaced, velocity, point, force, reducer, dt, s);
    for (std::size_t i = 0; i < rest.size(); ++i) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(velocity[i][c], v[i][c]) << "vertex " << i << " axis " << c;
        }
    }
}

TEST(SlimeSprings, AMeshAtRestStaysExactlyAtRestAndAVertexAtThePushPointIsNotPushed) {
    const std::vector<glm::vec3> rest = {{0.5f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}};
    std::vector<glm::vec3> displaced = rest, velocity(2, glm::vec3(0.0f));
    for (int f = 0; f < 600; ++f) {
        const auto step = stepSprings(displaced, velocity, rest, 20.0f, 0.9f, 1.0f / 60, 1.0f);
        ASSERT_FALSE(step.moved) << "frame " << f;
    }
    EXPECT_EQ(displaced, rest);
    EXPECT_EQ(velocity, std::vector<glm::vec3>(2, glm::vec3(0.0f)));

    // The first vertex sits on the push point (a distance of 1e-6 is below the 1e-5 cut-off).
    pushSprings(displaced, velocity, rest[0] + glm::vec3(1e-6f, 0, 0), 10.0f, 1.0f, 1.0f / 60,
                1.0f);
    EXPECT_EQ(velocity[0], glm::vec3(0.0f));
    EXPECT_GT(glm::length(velocity[1]), 0.0f);
}

TEST(SlimeSprings, TheRetainedShareStaysWithinNoneAndAll) {
    struct Case {
        float velocityModified, damping, dt, share;
    } cases[] = {
        {1.0f, 5.0f, 0.1f, 0.5f},   // as written
        {1.5f, 5.0f, 0.01f, 1.0f},  // above 1 the springs would gain energy every frame
        {0.2f, 5.0f, 0.1f, 0.0f},   // below 0 the velocity would flip every frame
        {1.0f, 0.0f, 0.0f, 1.0f},   // paused: all kept
        {std::numeric_limits<float>::quiet_NaN(), 5.0f, 0.1f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(retainedShare(c.velocityModified, c.damping, c.dt), c.share)
            << c.velocityModified << " - " << c.damping << " x " << c.dt;
    }
}

TEST(SlimeSprings, TheSpringScaleIsTheSizeOfXAndNothingWhileFlat) {
    struct Case {
        float x, scale;
    } cases[] = {
        {1.0f, 1.0f},     {2.5f, 2.5f},
        {-1.0f, 1.0f},    {-0.3f, 0.3f},
        {0.0f, 0.0f},     {-0.0f, 0.0f},
        {1e-9f, 0.0f},    {-1e-9f, 0.0f},
        {INFINITY, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(springScale(c.x), c.scale) << "x scale " << c.x;
}

}  // namespace
}  // namespace test
