// The macaron slime's stages frame by frame, on a few objects made in code (no camera: each
// camera move ends at once), and its mends: the pick that cancels the first switch-on, the
// knife's and needle's ends only in their own stage. The whole scene is played by input scripts
// in MacaronSlimeScriptsTest.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/activities/macaron/macaronSlime.h"
#include "tests/game/activities/ActivityFixture.h"

namespace test {
namespace {

using Meshes = std::vector<eng::Ref<eng::SkinnedMeshRenderer>>;

// Builds the script with eleven containers, their caps and their places, and a counter for pulses.
// Tests give the script only the pieces, buttons and sounds their stage needs, start it with a
// first step, then set val and call the handlers as the buttons would. Progress is read from the
// script's fields and from its pending calls, such as playvib for the tick and moveCam2 for the
// camera's return.
class MacaronSlimeTest : public ActivityFixture {
  protected:
    MacaronSlimeTest() {
        bowl = &make("objP");
        eng::GameObject& manager = make("GameManager");
        mac = &manager.addComponent<game::macaronSlime>();
        mac->objP = bowl;
        for (int n = 1; n <= 11; ++n) {
            const std::string number = (n < 10 ? "0" : "") + std::to_string(n);
            eng::GameObject& c = make("Container" + number);
            c.setTag("obj");
            // The containers start with their colliders off, since the script is the one to switch
            // them on after the first second. The early-pick test turns one on by hand for that
            // reason.
            c.addComponent<eng::BoxCollider>().setEnabled(false);
            // From x = 3 onwards, which leaves the origin free for the container that a test moves
            // in front of the camera.
            c.transform().setLocalPosition({3.0f * n, 0, 0});
            mac->slimeObj.push_back(&c);
            eng::GameObject& cap = make("Cap" + number, &c);
            cap.setTag("cap");
            cap.addComponent<eng::BoxCollider>().setEnabled(false);
            mac->capObj.push_back(&cap);
            mac->objPos.push_back(&make("Place" + number).transform());
        }
        rt().trace().addListener([this](const nlohmann::json& e) {
            if (e["kind"] == "haptics") ++pulses;
        });
    }
    /// A piece with blend shape 0, a collider off and a kinematic body.
    eng::SkinnedMeshRenderer* piece(const std::string& name) {
        // No parent is given, so the bowl as parent can only come from the script.
        eng::GameObject& p = make(name);
        auto& skin = p.addComponent<eng::SkinnedMeshRenderer>();
        skin.sharedMesh = asset<eng::Mesh>("Slime/Meshes/Blob");
        p.addComponent<eng::SphereCollider>().setEnabled(false);
        auto& body = p.addComponent<eng::Rigidbody>();
        body.setKinematic(true);
        body.setUseGravity(false);
        return &skin;
    }
    eng::AudioSource* sound(const std::string& name) {
        auto& s = make(name).addComponent<eng::AudioSource>();
        s.clip = asset<eng::AudioClip>("Slime/Sounds/Roll1");  // long enough to outlast a stage
        return &s;
    }
    eng::GameObject* button(const std::string& name) {
        eng::GameObject& b = make(name);
        b.setActive(false);
        return &b;
    }
    static float weight(eng::SkinnedMeshRenderer* m) { return m->blendShapeWeights.at(0); }
    // Tells that the piece changed hands, not that it drops: a stage may hang a piece under the
    // bowl and leave its body kinematic.
    bool fallen(eng::SkinnedMeshRenderer* m) const {
        return m->transform().parent() == &bowl->transform();
    }

    eng::GameObject* bowl = nullptr;
    game::macaronSlime* mac = nullptr;
    int pulses = 0;
};

// Four stages differ in step, handler, flag and list, so the table holds pointers to the script's
// members and one loop checks them all. At +1.5 the 67th step gives 100.5 and frame 68 ends the
// stage; at +2 the 50th step gives 100 and frame 51 ends it.
TEST_F(MacaronSlimeTest, EachHoldStageGrowsAStepAFrameAndEndsOnItsOwnFrame) {
    struct Stage {
        const char* name;
        int container;
        float step;
        int endFrame;  // the held frame that ends it: 68 at +1.5, 51 at +2
        std::function<void()> press;
        bool game::macaronSlime::*flag;
        Meshes game::macaronSlime::*meshes;
        // Usually the first entry falls, but container 10 lets its second one go.
        int falls;  // the entry let go at the end
    };
    const std::vector<Stage> stages = {
        {"B4", 4, 1.5f, 68, [this] { mac->B4Down(); }, &game::macaronSlime::playB4,
         &game::macaronSlime::B4, 0},
        {"B10", 10, 2.0f, 51, [this] { mac->B10Down(); }, &game::macaronSlime::playB10,
         &game::macaronSlime::B10, 1},
        {"B3", 3, 2.0f, 51, [this] { mac->B3Down(); }, &game::macaronSlime::playB3,
         &game::macaronSlime::B3, 0},
        {"B11", 11, 1.5f, 68, [this] { mac->B11Down(); }, &game::macaronSlime::playB11,
         &game::macaronSlime::B11, 0},
    };
    step();
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.name);
        (mac->*s.meshes) = {piece(std::string(s.name) + "a"), piece(std::string(s.name) + "b")};
        mac->val = s.container;
        s.press();
        step(s.endFrame - 1);
        EXPECT_TRUE(mac->*s.flag);
        EXPECT_FALSE(fallen((mac->*s.meshes)[s.falls].get()));
        const float last = mac->blendVal;
        EXPECT_GE(last, 100.0f);
        // Together with the line above, this shows that growth stops at the first value to reach
        // 100: 100.5 - 1.5 is 99, and 100 - 2 is 98.
        EXPECT_LT(last - s.step, 100.0f);
        step();
        EXPECT_FALSE(mac->*s.flag);
        EXPECT_TRUE(fallen((mac->*s.meshes)[s.falls].get()));
        // The frame that ends the stage writes no further weight, so the piece keeps the value of
        // the frame before.
        EXPECT_FLOAT_EQ(weight((mac->*s.meshes)[s.falls].get()), last);
        // blendVal is shared by these stages, so it must return to zero or the next one would end
        // early.
        EXPECT_FLOAT_EQ(mac->blendVal, 0.0f);
        EXPECT_FALSE(mac->isInvoking("playvib"));
        EXPECT_TRUE(mac->isInvoking("moveCam2"));
        // Lets the pending moveCam2 run before the next stage is set, so its count belongs to the
        // right row.
        step(61);
    }
    EXPECT_EQ(mac->countObj, 4);
}

// One button squeezes two pieces in turn. Here a piece falls on the very frame that passes 100,
// its 67th, and not one frame later as in the single-hold stages. The count in countB2 decides
// which piece is next and returns to zero when the second has fallen.
TEST_F(MacaronSlimeTest, AReleasedHoldResumesFromItsWeightAndTheTwoPieceStageSqueezesBoth) {
    mac->B2 = {piece("First"), piece("Second")};
    mac->b2Button = button("b2Button");
    mac->squishS = sound("squish");
    step();
    mac->val = 2;
    mac->B2Down();
    step(40);
    mac->B2Up();
    EXPECT_FALSE(mac->squishS->isPlaying());
    step(20);
    // 40 frames at +1.5 make 60, and the pause must leave that untouched. The 27 frames of the
    // next press add 40.5, which makes 100.5.
    EXPECT_FLOAT_EQ(mac->blendVal, 60.0f);
    mac->B2Down();
    EXPECT_TRUE(mac->squishS->isPlaying());
    step(27);  // the 67th frame of the piece
    EXPECT_TRUE(fallen(mac->B2[0].get()));
    EXPECT_EQ(mac->countB2, 1);
    EXPECT_TRUE(logs.contains("value of b2 is 1", eng::LogLevel::Info));
    mac->B2Up();
    step(5);
    EXPECT_EQ(mac->countB2, 1) << "a release between the pieces keeps the count";
    mac->B2Down();
    // 66 frames bring the second piece to 99, still short of 100, so it must not have fallen yet.
    step(66);
    EXPECT_FALSE(fallen(mac->B2[1].get()));
    step();
    EXPECT_TRUE(fallen(mac->B2[1].get()));
    EXPECT_FALSE(mac->playB2);
    EXPECT_EQ(mac->countB2, 0);
    EXPECT_TRUE(logs.contains("value of b2 in else is 1", eng::LogLevel::Info));
    EXPECT_EQ(mac->countObj, 1) << "moveCam2 at once";
}

// A single press is enough for the whole stage. The second press does not restart the growth,
// which still ends on frame 51 counted from the first press, but it adds another repeating tick.
TEST_F(MacaronSlimeTest, OnePressRunsTheDropStageAndASecondPressDoublesTheTickUntilItsEnd) {
    mac->B5 = {piece("Drop")};
    mac->b5Button = button("b5Button");
    mac->dropS = sound("drop");
    step();
    mac->val = 5;
    mac->B5Down();
    step(30);
    EXPECT_EQ(pulses, 5);
    EXPECT_TRUE(mac->playB5) << "no hold needed";
    mac->B5Down();
    step(21);  // the 51st frame of the stage
    EXPECT_FALSE(mac->playB5);
    EXPECT_EQ(mac->B5[0]->transform().parent(), &bowl->transform());
    EXPECT_TRUE(mac->B5[0]->gameObject().getComponent<eng::Rigidbody>()->isKinematic())
        << "the drop only changes hands";
    // Five pulses come from the first 30 frames. The next 21 frames hold three ticks, each now
    // doubled, which makes 11 in all.
    EXPECT_EQ(pulses, 5 + 2 * 3);
    const int atEnd = pulses;
    step(30);
    EXPECT_EQ(pulses, atEnd) << "one cancel stops both ticks";
}

// A release pauses the sand sound, while the drop sound plays on after its button is let go.
// Neither handler needs a stage to be picked, so val is left alone.
TEST_F(MacaronSlimeTest, ReleasesPauseOrLeaveTheirSoundsAsEachStageWants) {
    mac->sandS = sound("sand");
    mac->dropS = sound("drop");
    step();
    mac->B8Down();
    step(5);
    mac->B8Up();
    EXPECT_TRUE(mac->sandS->isPaused());
    mac->B10Down();
    // Five frames are far shorter than the clip, so a sound that is still playing was left on by
    // the release and has not just failed to reach its end.
    step(5);
    mac->B10Up();
    EXPECT_TRUE(mac->dropS->isPlaying());
}

// Two holds of 120 frames add up to 4 s, and the pauses between them add nothing. 59 frames more
// give about 4.98 s; two more pass 5 s, and the time is then cleared.
TEST_F(MacaronSlimeTest, SprayHoldsAddUpToFiveSeconds) {
    step();
    mac->val = 6;
    for (int hold = 0; hold < 2; ++hold) {
        mac->sprayDown();
        step(120);
        mac->sparyUp();
        step(30);
    }
    EXPECT_NEAR(mac->sparyTime, 4.0f, 1e-3f);
    mac->sprayDown();
    step(59);
    EXPECT_TRUE(mac->playB6);
    step(2);
    EXPECT_FALSE(mac->playB6);
    EXPECT_FLOAT_EQ(mac->sparyTime, 0.0f);
    EXPECT_EQ(mac->countObj, 1);
}

// Both tools count their hits in statics, so the test writes the counts through pointers. A count
// past the mark must be left alone while no stage is picked, and must end the stage once in its
// own, even when it never equals the mark.
TEST_F(MacaronSlimeTest, TheKnifeAndNeedleEndOnceAtOrPastTheirMarkAndOnlyInTheirOwnStage) {
    struct Tool {
        int stage;
        int* count;
        int mark;
    };
    const Tool tools[] = {
        {9, &game::macaronSlime::countHit, game::macaronSlime::kKnifePieces},
        {1, &game::macaronSlime::countHitneedle, game::macaronSlime::kNeedlePieces}};
    step();
    int counted = 0;
    for (const Tool& t : tools) {
        SCOPED_TRACE(t.stage);
        mac->val = 0;
        *t.count = t.mark + 5;  // before any pick the count means nothing
        step();
        EXPECT_EQ(*t.count, t.mark + 5);
        // The count is lowered before the next step, so the script never sees the old value
        // together with this stage.
        mac->val = t.stage;
        *t.count = t.mark - 2;
        step();
        EXPECT_FALSE(mac->isInvoking("moveCam2"));
        *t.count = t.mark + 3;  // several pieces in one physics step jump past the mark
        step();
        EXPECT_EQ(*t.count, 0);
        EXPECT_TRUE(mac->isInvoking("moveCam2"));
        step(100);
        EXPECT_EQ(mac->countObj, ++counted) << "counted once";
    }
}

// The script switches the containers on one second after the start. A pick made before that must
// cancel the switch-on, or the other containers could be tapped while the picked one is in work.
TEST_F(MacaronSlimeTest, APickInTheFirstSecondKeepsTheOtherContainersOffUntilTheCameraIsBack) {
    eng::GameObject& eye = make("Main Camera");
    eye.setTag("MainCamera");
    eye.addComponent<eng::Camera>();
    eye.transform().setLocalPosition({0, 0, -10});
    eng::GameObject& early = *mac->slimeObj[2];
    // Entry 2 is container 3. It is moved to the origin to stand in the camera's view, apart from
    // its neighbours.
    early.transform().setLocalPosition({0, 0, 0});
    early.getComponent<eng::Collider>()->setEnabled(true);  // authored on, against the rule
    // Twenty frames are a third of a second, so the switch-on is still pending when the tap comes.
    step(20);
    const glm::vec2 at = glm::vec2(eng::Camera::main(rt())->worldToScreenPoint({0, 0, 0}));
    rt().input().queueTouch(0, eng::TouchPhase::Began, at);
    step();
    // Asserted, because without a pick the checks below would be about something else.
    ASSERT_EQ(mac->val, 3);
    EXPECT_EQ(early.tag(), "hitobj");
    step(60);  // past the first second
    // The loop includes the picked container, whose collider was on before the tap: the pick turns
    // that one off as well.
    for (const auto& c : mac->slimeObj) {
        EXPECT_FALSE(c->getComponent<eng::Collider>()->enabled()) << c->name();
    }
}

}  // namespace
}  // namespace test
