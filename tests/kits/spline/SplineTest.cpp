// The spline kit on paths made in code: points by arc length in world space, a path rebuilt
// when it or its pose changes, closed paths, the refusal of a path of no length, and walkers
// at their ends in each travel mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <vector>

#include "engine/core/Runtime.h"
#include "kits/spline/BezierSpline.h"
#include "kits/spline/SplineWalker.h"
#include "tests/game/activities/ActivityFixture.h"

namespace test {
namespace {

using kits::spline::BezierSpline;
using kits::spline::SplinePoint;
using kits::spline::SplineWalker;
using kits::spline::TravelMode;

// Compares axis by axis, so the tolerance bounds each component and not the distance. A tolerance
// of 0 asks for equal values. `what` identifies the call, since failures are reported at the lines
// in here.
void expectNear(glm::vec3 a, glm::vec3 b, float tolerance, const char* what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

class SplineTest : public ActivityFixture {
  protected:
    // Points are given in the object's local space, each as a position and a handle. Zero handles
    // at both ends make a straight piece, which keeps expected lengths easy to work out. The
    // spline lives as long as its object.
    BezierSpline& path(std::vector<SplinePoint> points, bool loop = false,
                       eng::GameObject* parent = nullptr) {
        eng::GameObject& o = make("Path", parent);
        auto& s = o.addComponent<BezierSpline>();
        s.points = std::move(points);
        s.loop = loop;
        return s;
    }
};

// Edits the points and the parent's pose without telling the spline, so each query has to notice
// by itself that its table is out of date.
TEST_F(SplineTest, PointsAreByArcLengthInWorldSpaceAndFollowThePathAndItsPose) {
    eng::GameObject& rig = make("Rig");
    rig.transform().setLocalPosition({1, 2, 3});
    rig.transform().setLocalScale(glm::vec3(2.0f));
    BezierSpline& s = path({{{0, 0, 0}, {0, 0, 0}}, {{2, 0, 0}, {0, 0, 0}}}, false, &rig);
    // The path is 2 long in local space and the rig doubles it. A quarter of 4 is 1, which takes
    // the start from (1, 2, 3) to (2, 2, 3).
    EXPECT_NEAR(s.length(), 4.0f, 1e-4f);
    expectNear(s.pointAt(0.25f), {2, 2, 3}, 1e-4f, "a quarter of the way, scaled and moved");
    expectNear(s.tangentAt(0.5f), {1, 0, 0}, 1e-5f, "along +x");
    expectNear(s.pointAt(-1.0f), {1, 2, 3}, 1e-5f, "clamped to the start");
    expectNear(s.pointAt(7.0f), {5, 2, 3}, 1e-5f, "clamped to the end");

    s.points[1].position = {0, 3, 0};  // edited in play: the table follows
    EXPECT_NEAR(s.length(), 6.0f, 1e-4f);
    rig.transform().setLocalPosition({0, 0, 0});  // and so does the pose
    // The edited end (0, 3, 0) is doubled to 6, with the rig's offset now gone.
    expectNear(s.pointAt(1.0f), {0, 6, 0}, 1e-4f, "the end after both changes");

    // On a curve, equal steps of t are equal distances along it.
    BezierSpline& arc = path({{{0, 0, 0}, {0, 0, 3}}, {{4, 0, 0}, {0, 0, -3}}});
    std::vector<float> along;
    for (int i = 0; i <= 4; ++i) {
        float d = 0.0f;
        // Adds up 200 short chords from the start to t = i / 4. Chords cut the corners of a curve
        // slightly, hence the 1% tolerance on the differences below.
        const int fine = 200;
        for (int k = 0; k < fine; ++k) {
            const float a = 0.25f * i * k / fine, b = 0.25f * i * (k + 1) / fine;
            d += glm::length(arc.pointAt(b) - arc.pointAt(a));
        }
        along.push_back(d);
    }
    for (int i = 1; i <= 4; ++i) {
        EXPECT_NEAR(along[i] - along[i - 1], arc.length() / 4, arc.length() * 0.01f) << i;
    }
}

TEST_F(SplineTest, AClosedPathComesBackToItsStartAndAPathOfNoLengthIsRefused) {
    BezierSpline& ring = path({{{1, 0, 0}, {0, 0, 0}},
                               {{0, 0, 1}, {0, 0, 0}},
                               {{-1, 0, 0}, {0, 0, 0}},
                               {{0, 0, -1}, {0, 0, 0}}},
                              true);
    // Four sides of sqrt(2), the fourth being the closing one from the last point back to the
    // first.
    EXPECT_NEAR(ring.length(), 4.0f * std::sqrt(2.0f), 1e-3f);
    expectNear(ring.pointAt(1.0f), {1, 0, 0}, 1e-4f, "the end is the start");
    // On a closed path t goes round again, where an open one would be clamped to its end.
    expectNear(ring.pointAt(1.25f), ring.pointAt(0.25f), 1e-4f, "wraps round");

    // Two ways to have no length: a single point, even with a handle, and two points in the same
    // place with no handles.
    for (std::vector<SplinePoint> none :
         {std::vector<SplinePoint>{{{1, 1, 1}, {0, 1, 0}}},
          std::vector<SplinePoint>{{{2, 0, 0}, {0, 0, 0}}, {{2, 0, 0}, {0, 0, 0}}}}) {
        // Cleared each time so that the second path cannot pass on the first one's error.
        logs.clear();
        BezierSpline& dot = path(none);
        step();
        EXPECT_TRUE(loggedError(": the path has no length")) << none.size();
        EXPECT_FALSE(dot.valid());
        expectNear(dot.pointAt(0.5f), dot.transform().position(), 0.0f, "its own position");
        // Zero and not NaN, which is what normalising a vector of no length would give.
        EXPECT_EQ(dot.tangentAt(0.5f), glm::vec3(0.0f));
    }
}

// Ten walks of 0.5 s cover 10 units, or 2.5 lengths of the path. Once stops at the first end. Loop
// passes the end at 4 and 8 and stands at 2, halfway. PingPong turns at 4 and again at 8, so it is
// at the middle too and heading forward.
TEST_F(SplineTest, WalkersCompleteEachEndOnceInEveryTravelMode) {
    BezierSpline& line = path({{{0, 0, 0}, {0, 0, 0}}, {{4, 0, 0}, {0, 0, 0}}});
    struct Case {
        TravelMode mode;
        int completions;  // over 5 s at 2 units a second on a path of 4
        float t;
        int direction;
    };
    const Case cases[] = {
        {TravelMode::Once, 1, 1.0f, 1},
        {TravelMode::Loop, 2, 0.5f, 1},
        {TravelMode::PingPong, 2, 0.5f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        eng::GameObject& cart = make("Cart");
        auto& w = cart.addComponent<SplineWalker>();
        w.spline = &line;
        w.speed = 2.0f;
        w.travelMode = c.mode;
        int completions = 0;
        w.onPathCompleted.subscribe([&] { ++completions; });
        for (int i = 0; i < 10; ++i) w.walk(0.5f);
        EXPECT_EQ(completions, c.completions);
        EXPECT_NEAR(w.normalizedT(), c.t, 1e-5f);
        EXPECT_EQ(w.direction(), c.direction);
        expectNear(cart.transform().position(), line.pointAt(c.t), 1e-4f, "on the path");
        // The subscribed callback refers to this pass's counter, so the cart is not kept for the
        // next pass.
        rt().destroy(cart);
    }
}

TEST_F(SplineTest, AWalkerCoversItsSpeedAlongTheArcWhereThePathBunchesUp) {
    // Long handles at one end crowd the curve's own parameter there: a walker that stepped
    // the parameter would crawl through that end and rush through the other.
    BezierSpline& uneven = path({{{0, 0, 0}, {6, 0, 0}}, {{4, 0, 4}, {0, 0, 0.1f}}});
    eng::GameObject& cart = make("Cart");
    auto& w = cart.addComponent<SplineWalker>();
    w.spline = &uneven;
    w.speed = 1.5f;
    w.lookForward = false;
    const float dt = 0.02f;
    glm::vec3 last = cart.transform().position();
    float travelled = 0.0f;
    float slowest = 1e9f, fastest = 0.0f;
    // One step short of the whole path, so that no step is cut off by the end and counted as too
    // slow.
    const int steps = static_cast<int>(uneven.length() / (w.speed * dt)) - 1;
    // Puts the cart on the path without advancing it, so the first measured step is not a jump
    // from where the cart was made.
    w.walk(0.0f);
    last = cart.transform().position();
    for (int i = 0; i < steps; ++i) {
        w.walk(dt);
        const float moved = glm::length(cart.transform().position() - last);
        last = cart.transform().position();
        travelled += moved;
        slowest = std::min(slowest, moved);
        fastest = std::max(fastest, moved);
    }
    const float expected = w.speed * dt;
    // Holding both the slowest and the fastest step to 3% catches uneven speed that an average
    // would hide.
    EXPECT_NEAR(slowest, expected, expected * 0.03f);
    EXPECT_NEAR(fastest, expected, expected * 0.03f);
    EXPECT_NEAR(travelled, steps * expected, steps * expected * 0.01f);
    EXPECT_NEAR(w.normalizedT(), travelled / uneven.length(), 0.01f);
}

// A vertical path gives no horizontal direction to face, so the turn of 30 degrees set beforehand
// must survive, with no NaN in the other angles.
TEST_F(SplineTest, AWalkerGoingStraightUpKeepsItsHeadingAndMovesNoneWithoutAPath) {
    BezierSpline& shaft = path({{{0, 0, 0}, {0, 0, 0}}, {{0, 5, 0}, {0, 0, 0}}});
    eng::GameObject& lift = make("Lift");
    lift.transform().setLocalEulerAngles({0, 30, 0});
    auto& w = lift.addComponent<SplineWalker>();
    w.spline = &shaft;
    w.walk(1.0f);
    const glm::vec3 e = lift.transform().localEulerAngles();
    EXPECT_NEAR(e.y, 30.0f, 1e-3f);
    EXPECT_TRUE(std::isfinite(e.x) && std::isfinite(e.z));
    EXPECT_NEAR(lift.transform().position().y, 1.0f, 1e-4f);

    eng::GameObject& idle = make("Idle");
    idle.transform().setLocalPosition({7, 7, 7});
    auto& lost = idle.addComponent<SplineWalker>();
    lost.walk(1.0f);  // no spline
    // NaN fails every comparison, so a plain clamp can let it through. The walker must go on
    // reporting 0.
    lost.setNormalizedT(NAN);
    EXPECT_EQ(lost.normalizedT(), 0.0f);
    expectNear(idle.transform().position(), {7, 7, 7}, 0.0f, "stays");
}

}  // namespace
}  // namespace test
