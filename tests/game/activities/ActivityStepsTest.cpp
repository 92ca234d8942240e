// The steps the container activities share, each on a few objects made in code: the number a
// container's name carries, the glide to a mark, letting pieces go and freezing them, and the
// stirring colour.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <string>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "game/activities/shared/ActivitySteps.h"
#include "tests/game/activities/ActivityFixture.h"

namespace test {
namespace {

namespace act = game::activity;

// The name must end in two digits that read as a number from 1 to the count, so 14 passes with a
// count of 14 and fails with 13. "07" shows that nothing need come before the digits. "Box-1" and
// "Lid 9" end in a sign or a space plus one digit, which a lenient number parser would accept.
TEST(ContainerNumber, OnlyTwoDigitsAtTheEndWithinTheListCount) {
    struct Case {
        const char* name;
        int count;
        // Empty when the name carries no usable number.
        std::optional<int> number;
    };
    const Case cases[] = {
        {"Container01", 14, 1},  {"Container14", 14, 14}, {"Cap07", 14, 7},
        {"07", 14, 7},           {"Container15", 14, {}}, {"Container14", 13, {}},
        {"Container00", 14, {}}, {"Jar7", 14, {}},        {"7", 14, {}},
        {"", 14, {}},            {"Box-1", 14, {}},       {"Lid 9", 14, {}},
        {"Container1x", 14, {}}, {"Container05", 0, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(act::containerNumber(c.name, c.count), c.number) << c.name << " of " << c.count;
    }
}

// The share of the way is dt times the rate, held between 0 and 1. For 0.5 s at 0.4 it is 0.2, so
// red goes from 1 to 0.8, green from 0 to 0.2 and alpha from 1 to 0.9, while blue is equal at both
// ends and stays. Ten seconds would give 4, which counts as 1.
TEST(StirColour, MovesEachChannelByTheFrameShareAndNeverPastTheEnd) {
    struct Case {
        float dt;
        eng::Color expected;
    };
    const eng::Color start{1.0f, 0.0f, 0.5f, 1.0f};
    const eng::Color end{0.0f, 1.0f, 0.5f, 0.5f};
    const Case cases[] = {
        {0.5f, {0.8f, 0.2f, 0.5f, 0.9f}},  // a fifth of the way at 0.4 a second
        {10.0f, end},                      // a long frame lands on the end colour, not beyond
        {-1.0f, start},                    // time going back moves nothing
    };
    for (const Case& c : cases) {
        // A new material for each case, because stirColour changes the colour in place and a
        // shared one would carry the last result over.
        eng::Material m;
        m.setColor(start);
        act::stirColour(m, end, c.dt, 0.4f);
        EXPECT_NEAR(m.color().r, c.expected.r, 1e-6f) << c.dt;
        EXPECT_NEAR(m.color().g, c.expected.g, 1e-6f) << c.dt;
        EXPECT_NEAR(m.color().b, c.expected.b, 1e-6f) << c.dt;
        EXPECT_NEAR(m.color().a, c.expected.a, 1e-6f) << c.dt;
    }
}

class ActivityStepsTest : public ActivityFixture {
  protected:
    /// A piece as the scenes author it: a kinematic body without gravity, collider off.
    eng::GameObject& piece(std::string name, eng::GameObject* parent = nullptr) {
        eng::GameObject& p = make(std::move(name), parent);
        p.addComponent<eng::SphereCollider>().setEnabled(false);
        auto& body = p.addComponent<eng::Rigidbody>();
        body.setKinematic(true);
        body.setUseGravity(false);
        return p;
    }
};

TEST_F(ActivityStepsTest, AGlideEndsOnTheMarksWorldPoseUnderTurnedAndScaledParents) {
    eng::GameObject& rig = make("Rig");
    rig.transform().setLocalPosition({1, 2, 3});
    rig.transform().setLocalEulerAngles({0, 90, 0});
    rig.transform().setLocalScale(glm::vec3(2.0f));
    eng::GameObject& mark = make("Mark", &rig);
    // The rig's scale of 2 puts the mark one unit from the rig, not half. A glide that copied
    // local values would stop at (0.5, 0, 0) and fail.
    mark.transform().setLocalPosition({0.5f, 0, 0});
    mark.transform().setLocalEulerAngles({0, 0, 30});
    eng::GameObject& jar = make("Container03");
    act::glideToMark(eng::tweens(rt()), jar.transform(), mark.transform(), 0.5f);
    // The glide advances with the frames: 31 of them make about 0.517 s, one more than the 0.5 s
    // needs, so rounding can't leave it short.
    step(31);
    const glm::vec3 p = jar.transform().position(), want = mark.transform().position();
    EXPECT_NEAR(p.x, want.x, 1e-4f);
    EXPECT_NEAR(p.y, want.y, 1e-4f);
    EXPECT_NEAR(p.z, want.z, 1e-4f);
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(jar.transform().rotation(), mark.transform().rotation())), 1.0f,
                1e-4f);
}

TEST_F(ActivityStepsTest, ALetGoPieceFallsIntoTheHolderWhereItWasAndTheHolderFreezesIt) {
    eng::GameObject& bowl = make("objP");
    bowl.transform().setLocalPosition({0, -0.5f, 0});
    eng::GameObject& jar = make("Jar");
    jar.transform().setLocalPosition({0.3f, 1.0f, 0.4f});
    eng::GameObject& slice = piece("Slice", &jar);
    slice.transform().setLocalPosition({0.1f, 0.2f, 0});
    // The jar is neither turned nor scaled, so this is (0.4, 1.2, 0.4).
    const glm::vec3 before = slice.transform().position();

    act::letGo(slice, &bowl);
    EXPECT_EQ(slice.transform().parent(), &bowl.transform());
    // Read before any frame runs, so a difference could only come from the change of parent, not
    // from gravity.
    const glm::vec3 after = slice.transform().position();
    EXPECT_NEAR(after.x, before.x, 1e-5f);
    EXPECT_NEAR(after.y, before.y, 1e-5f);
    EXPECT_NEAR(after.z, before.z, 1e-5f);
    EXPECT_TRUE(slice.getComponent<eng::Collider>()->enabled());
    EXPECT_FALSE(slice.getComponent<eng::Rigidbody>()->isKinematic());
    EXPECT_TRUE(slice.getComponent<eng::Rigidbody>()->useGravity());
    step(10);
    EXPECT_LT(slice.transform().position().y, before.y) << "it falls";

    // Only the holder's own children freeze; a bare child and a grandchild are left alone.
    make("Label", &bowl);
    eng::GameObject& seed = piece("Seed", &slice);
    // piece() leaves the collider off; it is turned on here so that a freeze reaching the
    // grandchild would show.
    seed.getComponent<eng::Collider>()->setEnabled(true);
    act::freezeContents(bowl.transform());
    EXPECT_TRUE(slice.getComponent<eng::Rigidbody>()->isKinematic());
    EXPECT_FALSE(slice.getComponent<eng::Rigidbody>()->useGravity());
    EXPECT_FALSE(slice.getComponent<eng::Collider>()->enabled());
    EXPECT_TRUE(seed.getComponent<eng::Collider>()->enabled());
}

TEST_F(ActivityStepsTest, TheCameraStepStillRunsItsEndWithNoCameraSoAStageEnds) {
    eng::GameObject& mark = make("Mark");
    int done = 0;
    // No frame is stepped before the check, so the callback has to run inside the call itself.
    act::cameraToMark(rt(), &mark.transform(), 1.0f, [&] { ++done; });
    EXPECT_EQ(done, 1);
    // A missing mark must not swallow the callback either.
    act::cameraToMark(rt(), nullptr, 1.0f, [&] { ++done; });
    EXPECT_EQ(done, 2);
}

}  // namespace
}  // namespace test
