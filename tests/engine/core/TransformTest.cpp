// Transform: the engine's Euler convention (Z, then X, then Y; degrees read back in 0..360),
// parent-child composition, re-parenting, cached world values and look rotations.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <utility>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "tests/support/CoreFixture.h"

namespace {

using test::Lines;

::testing::AssertionResult near(const glm::vec3& actual, const glm::vec3& expected,
                                float tolerance = 1e-3f) {
    // Each component is compared on its own, so each axis may be off by just under the tolerance.
    // A NaN compares false and so fails the check.
    if (glm::all(glm::epsilonEqual(actual, expected, tolerance))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

TEST(Euler, AnglesReadBackEachInZeroTo360) {
    struct Case {
        glm::vec3 in, out;
    };
    // near compares plain numbers, not angles: 359.9999 read back where 0 is expected would fail,
    // so rounding noise just below zero must not wrap to the top of the range. The x of each row
    // lies within 90 degrees of level, where a single triple in range fits the turn; (100, 0, 0)
    // would be the same turn as (80, 180, 180).
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}},     {{-30, 0, 0}, {330, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},       {{0, 450, 0}, {0, 90, 0}},
        {{0, 0, 360}, {0, 0, 0}},         {{45, 135, 300}, {45, 135, 300}},
        {{350, 10, 200}, {350, 10, 200}}, {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        EXPECT_TRUE(near(eng::quatToEuler(eng::eulerToQuat(c.in)), c.out));
    }
}

TEST(Euler, StraightUpOrDownStillReadsBackTheSameTurn) {
    // At x = +-90 only one of y and z is free; whatever is read back must be the same rotation.
    for (const glm::vec3 in :
         {glm::vec3(90, 30, 0), glm::vec3(-90, 0, 40), glm::vec3(90, 20, 30)}) {
        SCOPED_TRACE(testing::Message() << in.x << "," << in.y << "," << in.z);
        // At x = 90 only y - z counts, and at x = -90 only y + z: (90, 20, 30) is the same turn as
        // (90, 350, 0). Comparing the angles themselves would therefore refuse right answers.
        const glm::vec3 back = eng::quatToEuler(eng::eulerToQuat(in));
        const glm::quat a = eng::eulerToQuat(in), b = eng::eulerToQuat(back);
        // A quaternion and its negative are the same rotation, hence the abs. The dot is the
        // cosine of half the angle between the two, so 1e-4 lets them differ by about 1.6 degrees.
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-4f);
    }
}

TEST(Euler, RotationsTurnAxesTheLeftHandedWay) {
    struct Case {
        glm::vec3 euler, local, world;
    };
    // The last three rows each turn about two axes and would come out differently in the other
    // order. For (90, 90, 0), pitching first sends forward to (0, -1, 0), which the yaw leaves
    // alone; yawing first would send it to (1, 0, 0), which the pitch would leave alone.
    const Case cases[] = {
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},    // yaw right: forward becomes right
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},    // roll: right becomes up
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},   // pitch: forward dips down
        {{90, 90, 0}, {0, 0, 1}, {0, -1, 0}},  // X before Y
        {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},   // Z before X
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},   // Z before Y
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        EXPECT_TRUE(near(eng::eulerToQuat(c.euler) * c.local, c.world));
    }
}

class TransformTree : public test::CoreFixture {};

TEST_F(TransformTree, ChildPoseComposesWithItsParent) {
    struct Case {
        glm::vec3 parentPosition, parentEuler, parentScale, childLocal, childWorld;
    };
    // The third row shows the order scale, turn, move: (0, 0, 1) doubles to (0, 0, 2), the yaw of
    // 90 makes that (2, 0, 0), and adding (1, 2, 3) gives (3, 2, 3).
    const Case cases[] = {
        {{0, 0, 0}, {0, 90, 0}, {1, 1, 1}, {0, 0, 1}, {1, 0, 0}},
        {{1, 2, 3}, {0, 90, 0}, {1, 1, 1}, {0, 0, 1}, {2, 2, 3}},
        {{1, 2, 3}, {0, 90, 0}, {2, 2, 2}, {0, 0, 1}, {3, 2, 3}},
        {{0, 0, 0}, {0, 0, 90}, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "child local " << c.childLocal.x << "," << c.childLocal.y
                                        << "," << c.childLocal.z);
        eng::GameObject& parent = runtime.createObject("parent");
        parent.transform().setLocalPosition(c.parentPosition);
        parent.transform().setLocalEulerAngles(c.parentEuler);
        parent.transform().setLocalScale(c.parentScale);
        eng::GameObject& child = runtime.createObject("child", &parent.transform());
        child.transform().setLocalPosition(c.childLocal);
        EXPECT_TRUE(near(child.transform().position(), c.childWorld));
        // The child has no rotation of its own, so its world angles must be exactly the parent's.
        EXPECT_TRUE(near(child.transform().eulerAngles(), c.parentEuler));
        EXPECT_TRUE(near(parent.transform().inverseTransformPoint(c.childWorld), c.childLocal));

        // A world position has to be taken back through the parent to become a local one. In the
        // third row (5, 5, 5) less (1, 2, 3) is (4, 3, 2), un-yawed (-2, 3, 4), and halved (-1,
        // 1.5, 2).
        child.transform().setPosition({5, 5, 5});
        EXPECT_TRUE(near(child.transform().position(), {5, 5, 5}));
        // The old pair goes, with a frame run after it, before the next row creates objects under
        // the same names.
        runtime.destroy(parent);
        step();
    }
}

TEST_F(TransformTree, SetParentKeepsTheWorldPoseUnlessToldOtherwise) {
    eng::GameObject& holder = runtime.createObject("holder");
    holder.transform().setLocalPosition({1, 1, 1});
    holder.transform().setLocalEulerAngles({0, 90, 0});
    holder.transform().setLocalScale(glm::vec3(2));
    eng::GameObject& item = runtime.createObject("item");
    item.transform().setLocalPosition({5, 0, 0});
    item.transform().setLocalEulerAngles({0, 45, 0});

    // Keeping the world pose means new local values: the position becomes (0.5, -0.5, 2) and the
    // scale 0.5, which the holder's turn, scale and offset bring back to (5, 0, 0) and 1.
    item.transform().setParent(&holder.transform());
    EXPECT_EQ(item.transform().parent(), &holder.transform());
    EXPECT_TRUE(near(item.transform().position(), {5, 0, 0}));
    EXPECT_TRUE(near(item.transform().eulerAngles(), {0, 45, 0}));
    EXPECT_TRUE(near(item.transform().lossyScale(), {1, 1, 1}));
    // 45 less the holder's 90 is -45, which reads back as 315.
    EXPECT_TRUE(near(item.transform().localEulerAngles(), {0, 315, 0}));
    EXPECT_EQ(runtime.find("/holder/item"), &item);
    EXPECT_EQ(runtime.find("/item"), nullptr);

    item.transform().setParent(nullptr);
    EXPECT_TRUE(near(item.transform().position(), {5, 0, 0}));
    EXPECT_EQ(runtime.find("/item"), &item);

    // With false the local numbers stay and the world pose moves: (5, 0, 0) doubles to (10, 0, 0),
    // the yaw of 90 turns it to (0, 0, -10), and the holder's (1, 1, 1) gives (1, 1, -9).
    item.transform().setParent(&holder.transform(), false);
    EXPECT_TRUE(near(item.transform().localPosition(), {5, 0, 0}));
    EXPECT_TRUE(near(item.transform().position(), {1, 1, -9}));
}

TEST_F(TransformTree, ReparentingIntoAnInactiveParentDeactivatesAndBackReactivates) {
    eng::GameObject& drawer = runtime.createObject("drawer");
    drawer.setActive(false);
    test::Probe& p = probe("spoon");
    step();
    // Drops what the probe recorded while starting up, so each take below holds just what one
    // re-parenting caused.
    record.clear();

    p.transform().setParent(&drawer.transform());
    // The object's own flag is untouched; only the state that also counts its parents changes.
    EXPECT_TRUE(p.gameObject().activeSelf());
    EXPECT_FALSE(p.gameObject().activeInHierarchy());
    // No frame has run since setParent, so onDisable must be called from within it and not at the
    // next step.
    EXPECT_EQ(record.take(), Lines{"spoon.onDisable"});
    EXPECT_EQ(test::only(frame(), {"update"}), Lines{});

    p.transform().setParent(nullptr);
    EXPECT_TRUE(p.gameObject().activeInHierarchy());
    // The whole record is compared, so a second awake or start on the way back would fail here as
    // well.
    EXPECT_EQ(record.take(), Lines{"spoon.onEnable"});
}

TEST_F(TransformTree, ParentingUnderItsOwnDescendantIsRefused) {
    eng::GameObject& a = runtime.createObject("a");
    eng::GameObject& b = runtime.createObject("b", &a.transform());
    // Accepting this would close a ring a-b-a in which climbing from parent to parent has no end.
    // The refusal must leave both links as they were, not detach either object first.
    a.transform().setParent(&b.transform());
    EXPECT_TRUE(logs.containsError("descendant"));
    EXPECT_EQ(a.transform().parent(), nullptr);
    EXPECT_EQ(b.transform().parent(), &a.transform());
    EXPECT_EQ(runtime.find("/a/b"), &b);
}

// ---------------------------------------------------------------- cached world values

/// The world matrix from the local poses alone, with no cache: what every read must match.
glm::mat4 fromScratch(const eng::Transform& t) {
    // Scale acts first, then rotation, then translation. The recursion puts each parent's matrix
    // to the left of its child's and ends at a root, which has no parent.
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.localPosition()) *
                            glm::mat4_cast(t.localRotation()) *
                            glm::scale(glm::mat4(1.0f), t.localScale());
    return t.parent() ? fromScratch(*t.parent()) * local : local;
}

::testing::AssertionResult matches(const eng::Transform& t) {
    const glm::mat4 want = fromScratch(t);
    const glm::mat4& got = t.localToWorldMatrix();
    for (int c = 0; c < 4; ++c) {
        if (!glm::all(glm::epsilonEqual(got[c], want[c], 1e-4f))) {
            return ::testing::AssertionFailure()
                   << t.gameObject().name() << ": column " << c << " is stale";
        }
    }
    // Position, rotation and the inverse mapping are each read through their own accessor, because
    // a fresh matrix does not prove that the others are fresh too.
    if (!near(t.position(), glm::vec3(want[3]))) {
        return ::testing::AssertionFailure() << t.gameObject().name() << ": position is stale";
    }
    // The third column is where local +Z lands, stretched by the scale, so it is normalised before
    // the comparison. The 0.98 below allows an angle of about 11 degrees.
    const glm::vec3 z = t.forward(), wantZ = glm::normalize(glm::vec3(want[2]));
    // Uneven scales under rotations shear the matrix; the rotation is then only close.
    if (glm::dot(z, wantZ) < 0.98f) {
        return ::testing::AssertionFailure() << t.gameObject().name() << ": rotation is stale";
    }
    // Three different non-zero components with mixed signs make a swapped or flipped axis show.
    // The point goes out and back, so an inverse left over from an earlier matrix misses it.
    const glm::vec3 p(1.0f, -2.0f, 0.5f);
    if (!near(t.inverseTransformPoint(t.transformPoint(p)), p)) {
        return ::testing::AssertionFailure() << t.gameObject().name() << ": inverse is stale";
    }
    return ::testing::AssertionSuccess();
}

TEST_F(TransformTree, EveryChangeReachesTheCachedWorldValuesOfTheWholeSubtree) {
    // A chain with a turned, unevenly scaled middle; every read before a change fills the
    // caches, so a change that fails to mark a transform (or one below it) shows as stale.
    eng::Transform& a = runtime.createObject("a").transform();
    eng::Transform& b = runtime.createObject("b", &a).transform();
    eng::Transform& c = runtime.createObject("c", &b).transform();
    eng::Transform& other = runtime.createObject("other").transform();
    b.setLocalPosition({0, 1, 2});
    b.setLocalEulerAngles({0, 30, 0});
    c.setLocalPosition({1, 0, 0});
    other.setLocalPosition({-3, 0, 1});
    other.setLocalEulerAngles({10, 0, 45});

    using Edit = void (*)(eng::Transform & a, eng::Transform & b, eng::Transform & c,
                          eng::Transform & other);
    // The edits run in this order on the same four transforms, and later rows rely on earlier
    // ones: "new parent moved" needs b already under other, and "moved back" needs it still there.
    // The lambdas capture nothing, which lets them convert to the plain function pointer Edit.
    const std::pair<const char*, Edit> edits[] = {
        {"root moved",
         [](auto& a, auto&, auto&, auto&) {
             a.setLocalPosition({2, 0, 0});
         }},
        {"root turned",
         [](auto& a, auto&, auto&, auto&) {
             a.setLocalEulerAngles({0, 90, 20});
         }},
        {"middle scaled unevenly",
         [](auto&, auto& b, auto&, auto&) {
             b.setLocalScale({2, 1, 0.5f});
         }},
        {"root placed in the world",
         [](auto& a, auto&, auto&, auto&) {
             a.setPosition({0, 3, -1});
         }},
        {"leaf placed in the world",
         [](auto&, auto&, auto& c, auto&) {
             // c hangs under the turned and unevenly scaled b, so this position has to pass back
             // through both the rotation and the scale to become local.
             c.setPosition({4, 4, 4});
         }},
        {"middle turned in the world",
         [](auto&, auto& b, auto&, auto&) {
             b.setRotation(eng::eulerToQuat({0, 0, 60}));
         }},
        {"middle drifts on its own axes",
         [](auto&, auto& b, auto&, auto&) {
             b.translate({0, 0, 1});
         }},
        {"leaf drifts in the world",
         [](auto&, auto&, auto& c, auto&) {
             c.translate({0, 1, 0}, eng::Transform::Space::World);
         }},
        {"middle turns about its own axes",
         [](auto&, auto& b, auto&, auto&) {
             b.rotate({0, 45, 0});
         }},
        {"middle moved under another parent, keeping its world pose",
         [](auto&, auto& b, auto&, auto& other) { b.setParent(&other); }},
        {"new parent moved",
         [](auto&, auto&, auto&, auto& other) {
             // b and c are below other at this point, so a change to other must reach two
             // transforms that belonged to a's subtree when their caches were first filled.
             other.setLocalPosition({0, 0, 0});
         }},
        {"middle moved back, keeping its local pose",
         [](auto& a, auto& b, auto&, auto&) { b.setParent(&a, false); }},
        {"middle made a root", [](auto&, auto& b, auto&, auto&) { b.setParent(nullptr); }},
        {"former root looks at the leaf",
         [](auto& a, auto&, auto& c, auto&) { a.lookAt(c.position()); }},
    };
    for (const auto& [what, edit] : edits) {
        SCOPED_TRACE(what);
        // This stops the test at a value that was already wrong, so it is not blamed on the edit
        // about to run.
        for (eng::Transform* t : {&a, &b, &c, &other}) ASSERT_TRUE(matches(*t)) << "before";
        edit(a, b, c, other);
        // Leaf first: it must not answer from a cache its parents made stale.
        for (eng::Transform* t : {&c, &b, &a, &other}) EXPECT_TRUE(matches(*t));
    }
}

TEST_F(TransformTree, TranslateMovesByTheOffsetGivenUnderAnyParent) {
    // Parents that turn and scale evenly take the quick way; uneven scales above a turned
    // parent shear space and need the full inverse. The offset in the world is the same.
    struct Case {
        const char* name;
        glm::vec3 grandScale, parentScale;
    };
    const Case cases[] = {
        {"even scales", glm::vec3(1), glm::vec3(2)},
        {"uneven parent", glm::vec3(1), {1, 3, 0.5f}},
        {"uneven grandparent above a turned parent", {2, 1, 1}, glm::vec3(1)},
        {"mirrored parent", glm::vec3(1), {-1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Transform& grand = runtime.createObject("grand").transform();
        grand.setLocalScale(c.grandScale);
        grand.setLocalEulerAngles({0, 20, 0});
        eng::Transform& parent = runtime.createObject("parent", &grand).transform();
        parent.setLocalEulerAngles({15, 40, 0});
        parent.setLocalScale(c.parentScale);
        eng::Transform& t = runtime.createObject("t", &parent).transform();
        // A turn of its own makes the object's axes differ from its parent's, so an offset applied
        // in the wrong space lands elsewhere.
        t.setLocalEulerAngles({0, 0, 30});

        glm::vec3 before = t.position();
        // The offset is turned but not scaled: under the parent scaled by 2 the object still moves
        // about 1.118 units, the length of (0.5, 0, 1).
        const glm::vec3 selfOffset = t.rotation() * glm::vec3(0.5f, 0, 1);
        t.translate({0.5f, 0, 1});
        EXPECT_TRUE(near(t.position(), before + selfOffset, 1e-4f)) << "own axes";
        // Taken again, since the first translate has moved the object.
        before = t.position();
        t.translate({1, -2, 0.25f}, eng::Transform::Space::World);
        EXPECT_TRUE(near(t.position(), before + glm::vec3(1, -2, 0.25f), 1e-4f)) << "world axes";
        t.setPosition({3, 2, 1});
        EXPECT_TRUE(near(t.position(), {3, 2, 1}, 1e-4f)) << "placed";
        runtime.destroy(grand.gameObject());
        step();
    }
}

TEST_F(TransformTree, CopiesStandWhereTheirOriginalsDo) {
    // The copy's local poses are written straight into new transforms; a cache filled too
    // early would leave the copy (or its child) at the origin.
    eng::Transform& holder = runtime.createObject("holder").transform();
    holder.setLocalPosition({0, 2, 0});
    holder.setLocalEulerAngles({0, 90, 0});
    eng::Transform& original = runtime.createObject("original", &holder).transform();
    original.setLocalPosition({1, 0, 0});
    eng::Transform& child = runtime.createObject("child", &original).transform();
    child.setLocalPosition({0, 0, 1});
    // The original stands at (0, 2, 0) plus its offset turned to (0, 0, -1), so at (0, 2, -1); the
    // child's own offset turns to (1, 0, 0) and puts it at (1, 2, -1).
    const glm::vec3 childWorld = child.position();

    // No parent is passed, yet the copy must stand at the original's world place (0, 2, -1), not
    // at its local numbers (1, 0, 0).
    eng::GameObject* loose = runtime.instantiate(original.gameObject());
    ASSERT_NE(loose, nullptr);
    EXPECT_TRUE(near(loose->transform().position(), original.position()));
    EXPECT_TRUE(near(loose->transform().child(0)->position(), childWorld));

    // The position and rotation passed are world values even though a parent is given too. Read as
    // local ones they would put the copy at (0, 2, -5), turned with the holder, and its child
    // would not be at (5, 0, 1).
    eng::GameObject* placed =
        runtime.instantiate(original.gameObject(), {5, 0, 0}, eng::eulerToQuat({0, 0, 0}), &holder);
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(near(placed->transform().position(), {5, 0, 0}));
    EXPECT_TRUE(near(placed->transform().child(0)->position(), {5, 0, 1}));
    for (eng::Transform* t : {&loose->transform(), loose->transform().child(0),
                              &placed->transform(), placed->transform().child(0)}) {
        EXPECT_TRUE(matches(*t));
    }
}

TEST(LookRotation, PointsPlusZAlongTheDirectionWithUpAsNearAsItCan) {
    struct Case {
        const char* name;
        glm::vec3 forward, up;
    };
    // In the straight up and straight down rows the direction is parallel to up, so their cross
    // product is zero and cannot supply a sideways axis; the function has to find one some other
    // way.
    const Case cases[] = {
        {"ahead", {0, 0, 1}, {0, 1, 0}},
        {"right and a little down, not unit length", {3, -1, 0}, {0, 1, 0}},
        {"behind", {0, 0, -1}, {0, 1, 0}},
        {"straight up", {0, 1, 0}, {0, 1, 0}},
        {"straight down", {0, -5, 0}, {0, 1, 0}},
        {"with a tilted up", {1, 0, 1}, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::quat q = eng::lookRotation(c.forward, c.up);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        EXPECT_TRUE(near(q * glm::vec3(0, 0, 1), glm::normalize(c.forward), 1e-4f));
        const glm::vec3 up = q * glm::vec3(0, 1, 0);
        EXPECT_NEAR(glm::dot(up, glm::normalize(c.forward)), 0.0f, 1e-4f);
        // Left-handed: +X is up x forward, the right hand of someone looking along forward.
        EXPECT_TRUE(near(q * glm::vec3(1, 0, 0), glm::cross(up, glm::normalize(c.forward)), 1e-4f));
        // Skipped when the two are parallel, as no side of up is then left to stay on. In the
        // tilted row, (1, 1, 0) less its part along (1, 0, 1) is (0.5, 1, -0.5), 30 degrees from
        // the up asked for.
        if (glm::length(glm::cross(c.up, c.forward)) > 1e-3f) {
            EXPECT_GT(glm::dot(up, glm::normalize(c.up)), 0.0f) << "up stays on the up side";
        }
    }
    // Normalising a zero vector gives NaN, which would fail this check. A w of 1 or -1 is the
    // identity.
    const glm::quat none = eng::lookRotation(glm::vec3(0.0f));
    EXPECT_NEAR(std::abs(none.w), 1.0f, 1e-6f) << "a zero direction turns nothing";
}

}  // namespace
