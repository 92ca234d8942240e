// Transform: the engine's Euler convention (Z, then X, then Y; degrees read back in 0..360),
// parent-child composition, and re-parenting.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "tests/support/CoreFixture.h"

namespace {

using test::Lines;

::testing::AssertionResult near(const glm::vec3& actual, const glm::vec3& expected,
                                float tolerance = 1e-3f) {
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
        const glm::vec3 back = eng::quatToEuler(eng::eulerToQuat(in));
        const glm::quat a = eng::eulerToQuat(in), b = eng::eulerToQuat(back);
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-4f);
    }
}

TEST(Euler, RotationsTurnAxesTheLeftHandedWay) {
    struct Case {
        glm::vec3 euler, local, world;
    };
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
        EXPECT_TRUE(near(child.transform().eulerAngles(), c.parentEuler));
        EXPECT_TRUE(near(parent.transform().inverseTransformPoint(c.childWorld), c.childLocal));

        child.transform().setPosition({5, 5, 5});
        EXPECT_TRUE(near(child.transform().position(), {5, 5, 5}));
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

    item.transform().setParent(&holder.transform());
    EXPECT_EQ(item.transform().parent(), &holder.transform());
    EXPECT_TRUE(near(item.transform().position(), {5, 0, 0}));
    EXPECT_TRUE(near(item.transform().eulerAngles(), {0, 45, 0}));
    EXPECT_TRUE(near(item.transform().lossyScale(), {1, 1, 1}));
    EXPECT_TRUE(near(item.transform().localEulerAngles(), {0, 315, 0}));
    EXPECT_EQ(runtime.find("/holder/item"), &item);
    EXPECT_EQ(runtime.find("/item"), nullptr);

    item.transform().setParent(nullptr);
    EXPECT_TRUE(near(item.transform().position(), {5, 0, 0}));
    EXPECT_EQ(runtime.find("/item"), &item);

    item.transform().setParent(&holder.transform(), false);
    EXPECT_TRUE(near(item.transform().localPosition(), {5, 0, 0}));
    EXPECT_TRUE(near(item.transform().position(), {1, 1, -9}));
}

TEST_F(TransformTree, ReparentingIntoAnInactiveParentDeactivatesAndBackReactivates) {
    eng::GameObject& drawer = runtime.createObject("drawer");
    drawer.setActive(false);
    test::Probe& p = probe("spoon");
    step();
    record.clear();

    p.transform().setParent(&drawer.transform());
    EXPECT_TRUE(p.gameObject().activeSelf());
    EXPECT_FALSE(p.gameObject().activeInHierarchy());
    EXPECT_EQ(record.take(), Lines{"spoon.onDisable"});
    EXPECT_EQ(test::only(frame(), {"update"}), Lines{});

    p.transform().setParent(nullptr);
    EXPECT_TRUE(p.gameObject().activeInHierarchy());
    EXPECT_EQ(record.take(), Lines{"spoon.onEnable"});
}

TEST_F(TransformTree, ParentingUnderItsOwnDescendantIsRefused) {
    eng::GameObject& a = runtime.createObject("a");
    eng::GameObject& b = runtime.createObject("b", &a.transform());
    a.transform().setParent(&b.transform());
    EXPECT_TRUE(logs.containsError("descendant"));
    EXPECT_EQ(a.transform().parent(), nullptr);
    EXPECT_EQ(b.transform().parent(), &a.transform());
    EXPECT_EQ(runtime.find("/a/b"), &b);
}

}  // namespace
