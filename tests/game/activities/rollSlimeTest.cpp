/*
 * Builds a small roll activity in code and drives it with colour presses and queued touches. Each
 * test calls build() first, which wires camera, panel, rolls and slime to the script and steps one
 * frame to start it. Presses go straight to selectColor and use up rolls from the highest index
 * down; further steps then unroll each chosen one until its skin is off and its still child shows.
 * Touches go through the input queue and start or stop the looping squish. The fixture's pointers
 * refer to scene objects and dangle once those are destroyed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/activities/rollslime/rollSlime.h"
#include "tests/game/activities/ActivityFixture.h"

namespace test {
namespace {

/// The roll slime in miniature: a camera, `count` rolls made like the scene's, a colour panel
/// and a slime with its squish.
class rollSlimeTest : public ActivityFixture {
  protected:
    void build(int count = 7, float slimeDistance = 8.0f, const char* slimeTag = "slime") {
        make("Main Camera").setTag("MainCamera");
        rt().find("Main Camera")->addComponent<eng::Camera>();
        panel = &make("colorPanel");
        auto clip = asset<eng::AudioClip>("Slime/Sounds/Roll1");
        auto mesh = asset<eng::Mesh>("Slime/Meshes/Roll");
        auto clear = asset<eng::Material>("Slime/Materials/Clear");
        for (int i = 0; i < count; ++i) {
            eng::GameObject& roll = make("Roll" + std::to_string(i));
            auto& skin = roll.addComponent<eng::SkinnedMeshRenderer>();
            skin.sharedMesh = mesh;
            skin.setSharedMaterial(clear);
            // 100 is the rolled-up shape; unrolling brings the weight down to -1, as the first
            // test checks.
            skin.setBlendShapeWeight(0, 100.0f);
            auto& sound = roll.addComponent<eng::AudioSource>();
            sound.playOnAwake = false;
            sound.clip = clip;
            // The still child takes the skin's place when the roll is flat, so it starts inactive.
            drawn("still", clear, &roll).setActive(false);
            rolls.push_back(&roll);
        }
        slime = &make("slime");
        slime->setTag(slimeTag);
        slime->transform().setLocalPosition({0.0f, 0.0f, slimeDistance});
        slime->addComponent<eng::BoxCollider>();
        squish = &slime->addComponent<eng::AudioSource>();
        squish->playOnAwake = false;
        // Looping means that the squish never ends by itself: without a stop from the script it
        // would play on.
        squish->loop = true;
        squish->clip = asset<eng::AudioClip>("Slime/Sounds/Squish");

        script = &make("GameManager").addComponent<game::rollSlime>();
        // Seven materials are supplied however few rolls there are, so a missing roll can be
        // tested apart from a missing colour.
        for (int i = 0; i < 7; ++i) script->slimeMat.push_back(colour(i));
        for (auto* r : rolls) script->slimeObj.emplace_back(r);
        script->colorPanel = panel;
        script->slimeS = squish;
        step();  // start
    }
    eng::SkinnedMeshRenderer& skin(int i) {
        return *rolls[static_cast<std::size_t>(i)]->getComponent<eng::SkinnedMeshRenderer>();
    }
    // Goes through the roll's first child instead of a lookup by name, as each roll has a child of
    // the same name.
    eng::GameObject& still(int i) {
        return rolls[static_cast<std::size_t>(i)]->transform().child(0)->gameObject();
    }
    void touch(eng::TouchPhase phase, glm::vec2 at = {540.0f, 960.0f}) {
        rt().input().queueTouch(0, phase, at);
        step();
    }

    eng::GameObject* panel = nullptr;
    eng::GameObject* slime = nullptr;
    eng::AudioSource* squish = nullptr;
    std::vector<eng::GameObject*> rolls;
    game::rollSlime* script = nullptr;
};

TEST_F(rollSlimeTest, APressAfterTheSeventhOnlyPutsThePanelAway) {
    build();
    // Press 1 gives slimeMat[0] to roll 6 and press 7 gives slimeMat[6] to roll 0, leaving objVal
    // at -1: no roll is left, yet the panel is still up.
    for (int k = 0; k < 7; ++k) script->selectColor(k + 1);  // all in one frame, before its update
    ASSERT_EQ(script->objVal, -1);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(skin(0).sharedMaterial(), script->slimeMat[6]) << "the seventh colours roll 0";
    EXPECT_EQ(skin(6).sharedMaterial(), script->slimeMat[0]);

    script->selectColor(2);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(script->objVal, -1);
    EXPECT_EQ(skin(0).sharedMaterial(), script->slimeMat[6]);
    // The press hides the panel at once, but objVal moves on to kPanelGone in the next frame.
    step();
    EXPECT_EQ(script->objVal, game::rollSlime::kPanelGone);

    // The panel has gone for good: neither a stray press nor reopening it brings a roll back.
    panel->setActive(true);
    script->selectColor(3);
    step();
    EXPECT_EQ(script->objVal, game::rollSlime::kPanelGone);
    EXPECT_FALSE(panel->activeSelf());
    // Long enough for the rolls to finish unrolling.
    step(110);
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(still(i).activeSelf()) << i;
        EXPECT_FALSE(skin(i).enabled()) << i;
        EXPECT_FLOAT_EQ(skin(i).getBlendShapeWeight(0), -1.0f) << i;
        // The still child ends with the colour chosen for its roll, in reverse order: roll 0 has
        // material 6, roll 6 has material 0.
        EXPECT_EQ(still(i).getComponent<eng::Renderer>()->sharedMaterial(),
                  script->slimeMat[6 - i]);
    }
    EXPECT_FALSE(logs.containsError("rollSlime"));
}

TEST_F(rollSlimeTest, AButtonWithNoMaterialUsesUpNoRoll) {
    build();
    // Buttons count from 1, so with seven materials 0 and 8 are the nearest numbers outside the
    // range.
    for (int clr : {0, 8, -3}) {
        logs.clear();
        script->selectColor(clr);
        EXPECT_EQ(script->objVal, 6) << clr;
        EXPECT_EQ(skin(6).sharedMaterial()->name, "Slime/Materials/Clear") << clr;
        EXPECT_FALSE(rolls[6]->getComponent<eng::AudioSource>()->isPlaying()) << clr;
        EXPECT_TRUE(loggedError("no material for colour button " + std::to_string(clr)));
    }
    // Longer than an unrolling takes, so a routine started by mistake would have shown the still
    // child by now.
    step(120);
    EXPECT_FALSE(still(6).activeSelf());
    EXPECT_TRUE(panel->activeSelf());
}

TEST_F(rollSlimeTest, TooFewRollsOrARollGoneMidwayIsNoCrash) {
    // Only indices 0 to 2 exist while the script begins at 6, so the press finds no roll and must
    // leave objVal where it was.
    build(3);
    script->selectColor(1);
    EXPECT_TRUE(loggedError("no roll at index 6"));
    EXPECT_EQ(script->objVal, 6);

    // A roll destroyed while it unrolls: its routine ends quietly, the others go on.
    script->objVal = 2;
    script->selectColor(1);
    script->selectColor(2);
    step(10);
    // rolls[2] dangles from here on, so the checks below look at roll 1 alone.
    rt().destroy(*rolls[2]);
    step(100);
    EXPECT_TRUE(still(1).activeSelf());
    EXPECT_FALSE(skin(1).enabled());
}

TEST_F(rollSlimeTest, TheSquishStartsOnATouchBeginningOnTheSlimeAndStopsWhenItEnds) {
    struct Case {
        const char* name;
        float distance;
        const char* tag;
        bool plays;
    };
    // Distances 99 and 120 lie on either side of the 100 unit reach, and the last case changes
    // nothing but the tag.
    const Case cases[] = {
        {"slime within reach", 8.0f, "slime", true},
        {"just inside 100 units", 99.0f, "slime", true},
        {"beyond 100 units", 120.0f, "slime", false},
        {"another tag", 8.0f, "Untagged", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // build() appends to this list, so the old pointers must go before it runs again.
        rolls.clear();
        rt().forEachObject([this](eng::GameObject& o) { rt().destroy(o); });
        // Lets the destruction take effect before objects with the same names are made again.
        step();
        build(7, c.distance, c.tag);
        touch(eng::TouchPhase::Began);
        EXPECT_EQ(squish->isPlaying(), c.plays);
        step(60);  // held past the clip's length
        EXPECT_EQ(squish->isPlaying(), c.plays);
        // Sliding off the slime does not stop the sound, nor does it start one that the first
        // contact failed to start.
        touch(eng::TouchPhase::Moved, {10.0f, 10.0f});
        EXPECT_EQ(squish->isPlaying(), c.plays);
        touch(eng::TouchPhase::Ended, {10.0f, 10.0f});
        EXPECT_FALSE(squish->isPlaying());
    }
}

TEST_F(rollSlimeTest, ATouchTheSystemCancelsStopsTheSquishToo) {
    build();
    touch(eng::TouchPhase::Began);
    ASSERT_TRUE(squish->isPlaying());
    touch(eng::TouchPhase::Canceled);
    EXPECT_FALSE(squish->isPlaying()) << "a looping squish would otherwise never stop";
    // Nor does a touch that begins beside the slime start it.
    touch(eng::TouchPhase::Began, {10.0f, 10.0f});
    EXPECT_FALSE(squish->isPlaying());
}

}  // namespace
}  // namespace test
