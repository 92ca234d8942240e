// The touch triggers of the tools, on pieces made in code: what one step of contacts pops,
// counts, retags and hands over, and what it leaves alone; and the removal volume.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/activities/macaron/macaronSlime.h"
#include "game/activities/shared/destroyObj.h"
#include "game/activities/shared/hitColl.h"
#include "game/activities/shared/needleHit.h"
#include "tests/game/activities/ActivityFixture.h"

namespace test {
namespace {

// Builds tools and pieces in code, so each test decides exactly what overlaps the trigger. Popped
// pieces are expected under `holder`, and `pulses` counts the haptic events seen in the trace.
class TouchTriggerTest : public ActivityFixture {
  protected:
    TouchTriggerTest() {
        holder = &make("objP");
        holder->transform().setLocalPosition({0, -2, 0});
        rt().trace().addListener([this](const nlohmann::json& e) {
            if (e["kind"] == "haptics") ++pulses;
        });
    }
    /// A tool as the scenes make it: a trigger on a kinematic body.
    eng::GameObject& tool(const std::string& name) {
        eng::GameObject& t = make(name);
        auto& volume = t.addComponent<eng::BoxCollider>();
        // Two units wide around the origin, the volume reaches from -1 to 1 on each axis, so
        // pieces placed within 0.6 of the centre lie inside it.
        volume.setSize({2, 2, 2});
        volume.setTrigger(true);
        t.addComponent<eng::Rigidbody>().setKinematic(true);
        return t;
    }
    eng::AudioSource& sound(eng::GameObject& on) {
        auto& s = on.addComponent<eng::AudioSource>();
        s.clip = asset<eng::AudioClip>("Slime/Sounds/Squish");
        return s;
    }
    /// A loose piece inside the tool's volume: collider, and a kinematic body without gravity
    /// unless `body` is false.
    eng::GameObject& piece(const std::string& name, const std::string& tag, float x,
                           bool body = true) {
        // Each piece gets a parent of its own, so a move to the holder is visible. The parent's
        // name also ends up in logged paths, such as "/BareJar/Bare".
        eng::GameObject& p = make(name, &make(name + "Jar"));
        p.setTag(tag);
        p.transform().setLocalPosition({x, 0, 0});
        p.addComponent<eng::BoxCollider>().setSize({0.1f, 0.1f, 0.1f});
        if (body) {
            auto& b = p.addComponent<eng::Rigidbody>();
            // Kinematic and without gravity is the unpopped state; a pop has to reverse both
            // settings, which is what loose() looks for.
            b.setKinematic(true);
            b.setUseGravity(false);
        }
        return p;
    }
    // A piece without a body counts as not loose.
    static bool loose(eng::GameObject& p) {
        auto* b = p.getComponent<eng::Rigidbody>();
        return b && !b->isKinematic() && b->useGravity();
    }

    eng::GameObject* holder = nullptr;
    int pulses = 0;
};

TEST_F(TouchTriggerTest, OneStepOfTheKnifeOrNeedlePopsCountsAndHandsOverOnlyItsLoosePieces) {
    eng::GameObject& knife = tool("knife");
    auto& hit = knife.addComponent<game::hitColl>();
    hit.objP = holder;
    eng::AudioSource& hitS = sound(knife);
    hit.hitS = &hitS;
    std::vector<eng::GameObject*> parts, pearls;
    // The parts stand at x = -0.6, -0.3 and 0, the pearls at 0.3 and 0.6. Boxes 0.1 wide with 0.3
    // between centres do not touch one another.
    for (int i = 0; i < 3; ++i)
        parts.push_back(&piece("Part" + std::to_string(i), "parts", -0.6f + 0.3f * i));
    for (int i = 0; i < 2; ++i)
        pearls.push_back(&piece("Pearl" + std::to_string(i), "needle", 0.3f + 0.3f * i));
    // It already carries the tag of a popped piece, so the knife must pass it over. Its height of
    // 0.5 keeps it clear of the part at x = 0.
    eng::GameObject& taken = piece("Taken", "partshit", 0.0f);
    taken.transform().setLocalPosition({0, 0.5f, 0});
    eng::GameObject& bare = piece("Bare", "parts", 0, false);
    bare.transform().setLocalPosition({0, -0.5f, 0});
    game::macaronSlime::countHit = 10;  // counts go on from wherever they stand
    step(3);

    // 10 plus the three parts. Bare has the right tag but no body, so it is neither counted nor
    // retagged.
    EXPECT_EQ(game::macaronSlime::countHit, 13);
    EXPECT_EQ(game::macaronSlime::countHitneedle, 2);
    for (eng::GameObject* p : parts) {
        EXPECT_EQ(p->tag(), "partshit") << p->name();
        EXPECT_EQ(p->transform().parent(), &holder->transform()) << p->name();
        EXPECT_TRUE(loose(*p)) << p->name();
    }
    for (eng::GameObject* p : pearls) {
        EXPECT_EQ(p->tag(), "partshit") << p->name();
        EXPECT_EQ(p->transform().parent(), &holder->transform()) << p->name();
        EXPECT_TRUE(loose(*p)) << p->name();
    }
    EXPECT_FALSE(loose(taken));
    EXPECT_NE(taken.transform().parent(), &holder->transform());
    EXPECT_EQ(bare.tag(), "parts");
    EXPECT_NE(bare.transform().parent(), &holder->transform());
    EXPECT_TRUE(loggedError("\"/BareJar/Bare\" has no rigid body to let go; it is not popped"));
    // The pitch varies from pop to pop, so only its range can be checked; the needle's range below
    // is narrower.
    EXPECT_GE(hitS.pitch, 1.0f);
    EXPECT_LE(hitS.pitch, 1.7f);
    EXPECT_TRUE(hitS.isPlaying());
    // Three parts and two pearls; the piece already taken and the one without a body give no
    // pulse.
    EXPECT_EQ(pulses, 5) << "one pulse a pop";

    // Popped pieces fall free, and no tool counts them again.
    const float before = pearls[0]->transform().position().y;
    // The new tag keeps the pieces from being counted again, however long they stay in the volume.
    step(30);
    EXPECT_LT(pearls[0]->transform().position().y, before);
    EXPECT_EQ(game::macaronSlime::countHit, 13);
    EXPECT_EQ(game::macaronSlime::countHitneedle, 2);
}

TEST_F(TouchTriggerTest, TheNeedlePopsOnlyPartsAndQuickPopsShareOneSoundOfChangingPitch) {
    eng::GameObject& needle = tool("needle");
    auto& hit = needle.addComponent<game::needleHit>();
    hit.objP = holder;
    eng::AudioSource& hitS = sound(needle);
    hit.hitS = &hitS;
    piece("A", "parts", -0.3f);
    // Runs on after the pop, so the sound is some way in when its time is read below.
    step(6);
    ASSERT_EQ(game::needleHit::countParts, 1);
    ASSERT_TRUE(hitS.isPlaying());
    const float first = hitS.pitch;
    EXPECT_GE(first, 1.0f);
    EXPECT_LE(first, 1.3f);
    const float into = hitS.time();
    eng::GameObject& pearl = piece("Pearl", "needle", 0.3f);
    // B and the pearl share one spot and so meet the needle together; the tag alone decides which
    // of them pops.
    piece("B", "parts", 0.3f);
    step(3);
    EXPECT_EQ(game::needleHit::countParts, 2);
    EXPECT_EQ(pearl.tag(), "needle") << "the needle's own trigger takes only parts";
    EXPECT_GT(hitS.time(), into) << "not restarted";
    // The second pop changes the pitch of the sound that is already running instead of starting it
    // over.
    EXPECT_NE(hitS.pitch, first);
    EXPECT_EQ(pulses, 2);
}

TEST_F(TouchTriggerTest, WhatEntersTheRemovalVolumeIsGoneAtTheEndOfTheFrameAndNamed) {
    eng::GameObject& bin = tool("Bin");
    bin.addComponent<game::destroyObj>();
    eng::GameObject& crumb = piece("Crumb", "Untagged", 0.0f);
    // Gravity stays off from piece(), so the crumb hangs inside the volume instead of falling out.
    crumb.getComponent<eng::Rigidbody>()->setKinematic(false);
    // The reference turns empty once the object is destroyed; `crumb` itself must not be used
    // after the step.
    eng::Ref<eng::GameObject> ref(crumb);
    step(3);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(logs.contains("value is Crumb (GameObject)", eng::LogLevel::Info));
}

}  // namespace
}  // namespace test
