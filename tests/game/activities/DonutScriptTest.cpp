// The donut makeup slime's stages frame by frame, on a few objects made in code (no camera:
// each camera move ends at once), and its mends: a container number outside the lists, a
// needle count that jumps past the mark, the cream hand-over only after the machine's pause,
// a missing cream machine. The whole scene is played by input scripts in
// DonutMakeupSlimeScriptsTest.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/activities/donut/donutScript.h"
#include "game/activities/shared/needleHit.h"
#include "game/creamgame/Game/CreamMachineSystem/Controllers/CreamMachineCreamController.h"
#include "tests/game/activities/ActivityFixture.h"

namespace test {
namespace {

using Meshes = std::vector<eng::Ref<eng::SkinnedMeshRenderer>>;
using game::donutScript;

// Builds a manager carrying the script, seventeen containers with a cap and a work place each, and
// five hidden buttons, then leaves each test to drive a stage by hand. A test picks the stage by
// setting val, calls the press handler itself, and advances frames with step(), reading the result
// from the script's own fields. The lists are filled before the first step, which is where the
// script starts. What a stage sends away shows as a tween, and what it drops shows as a new
// parent.
class DonutScriptTest : public ActivityFixture {
  protected:
    DonutScriptTest() {
        bowl = &make("objP");
        eng::GameObject& manager = make("DonutManager");
        donut = &manager.addComponent<donutScript>();
        donut->objP = bowl;
        for (int n = 1; n <= 17; ++n) {
            const std::string number = (n < 10 ? "0" : "") + std::to_string(n);
            eng::GameObject& c = make("Container" + number);
            c.setTag("obj");
            c.addComponent<eng::BoxCollider>();
            // The first container stands at x = 3 and the last at x = 51, so the origin stays
            // clear for the objects that the tapping test puts there.
            c.transform().setLocalPosition({3.0f * n, 0, 0});
            donut->slimeObj.push_back(&c);
            eng::GameObject& cap = make("Cap" + number, &c);
            cap.setTag("cap");
            cap.addComponent<eng::BoxCollider>().setEnabled(false);
            donut->capObj.push_back(&cap);
            donut->objPos.push_back(&make("Place" + number).transform());
        }
        // The buttons start hidden, so a stage that hides its button proves nothing unless the
        // test has shown it first.
        for (int i = 0; i < 5; ++i) donut->UiBtns.push_back(button("Hold" + std::to_string(i)));
        rt().trace().addListener([this](const nlohmann::json& e) {
            if (e["kind"] == "haptics") ++pulses;
        });
    }
    // Makes a loose piece at rest: its collider is off, its body is kinematic and it has no
    // parent. That is the state a stage must change when it lets the piece go, and the missing
    // parent is what fallen() relies on.
    eng::SkinnedMeshRenderer* piece(const std::string& name) {
        eng::GameObject& p = make(name);
        auto& skin = p.addComponent<eng::SkinnedMeshRenderer>();
        skin.sharedMesh = asset<eng::Mesh>("Slime/Meshes/Blob");
        p.addComponent<eng::SphereCollider>().setEnabled(false);
        auto& body = p.addComponent<eng::Rigidbody>();
        body.setKinematic(true);
        body.setUseGravity(false);
        return &skin;
    }
    eng::GameObject* button(const std::string& name) {
        eng::GameObject& b = make(name);
        b.setActive(false);
        return &b;
    }
    // Judges by the parent alone: a released piece is hung under the bowl in the frame that ends
    // its stage, so the check needs no physics time.
    bool fallen(eng::SkinnedMeshRenderer* m) const {
        return m->transform().parent() == &bowl->transform();
    }
    // Takes the container's number, which counts from 1, while the list counts from 0: container 6
    // is entry 5. A running tween on its transform means it is on its way out.
    bool leaving(int container) {
        return eng::tweens(rt()).isTweening(donut->slimeObj[container - 1]->transform());
    }

    eng::GameObject* bowl = nullptr;
    donutScript* donut = nullptr;
    int pulses = 0;
};

TEST_F(DonutScriptTest, EachHoldStageGrowsAStepAFrameEndsOnItsOwnFrameAndLetsItsPieceGo) {
    struct Stage {
        int container;
        // At +1.5, 66 steps make 99 and the 67th makes 100.5; the end is noticed one frame later,
        // on the 68th. At +8, six steps make 48 and the seventh frame ends the stage.
        int endFrame;  // the held frame that ends it: 68 at +1.5 to 100, 7 at +8 to 48
        std::function<void()> press;
        std::function<eng::SkinnedMeshRenderer*()> falls;
        int button;
        bool leaves;  // container 6 stays where it stands
    };
    step();
    donut->B1 = {piece("B1a"), piece("B1b")};
    donut->B2 = {piece("B2a")};
    donut->B6 = piece("B6");
    donut->B14 = piece("B14");
    donut->B16 = piece("B16");
    donut->B10 = {piece("B10a"), piece("B10b")};
    donut->B11 = {piece("B11a"), piece("B11b")};
    donut->B12 = {piece("B12a"), piece("B12b")};
    const std::vector<Stage> stages = {
        {1, 68, [this] { donut->Obj1Down(); }, [this] { return donut->B1[0].get(); }, 0, true},
        {2, 68, [this] { donut->Obj1Down(); }, [this] { return donut->B2[0].get(); }, 0, true},
        {6, 68, [this] { donut->Obj6Down(); }, [this] { return donut->B6.get(); }, 2, false},
        {14, 68, [this] { donut->Obj14Down(); }, [this] { return donut->B14.get(); }, 3, true},
        {16, 68, [this] { donut->Obj14Down(); }, [this] { return donut->B16.get(); }, 3, true},
        {10, 7, [this] { donut->Obj11Down(); }, [this] { return donut->B10[1].get(); }, 4, true},
        {11, 7, [this] { donut->Obj11Down(); }, [this] { return donut->B11[1].get(); }, 4, true},
        {12, 7, [this] { donut->Obj11Down(); }, [this] { return donut->B12[1].get(); }, 4, true},
    };
    int counted = 0;
    // The stages run on one script without a reset between them, so anything a stage leaves
    // behind, such as a weight or a running tick, would upset the next row.
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.container);
        donut->val = s.container;
        donut->UiBtns[static_cast<std::size_t>(s.button)]->setActive(true);
        // Cleared for each row because the listener adds up over the whole test.
        pulses = 0;
        s.press();
        step(s.endFrame - 1);
        EXPECT_FALSE(fallen(s.falls()));
        step();
        EXPECT_TRUE(fallen(s.falls()));
        EXPECT_FALSE(donut->UiBtns[static_cast<std::size_t>(s.button)]->activeSelf());
        // Both running weights must be back at zero here, or the next stage would start part-way
        // and end before its frame.
        EXPECT_FLOAT_EQ(donut->blendVal, 0.0f);
        EXPECT_FLOAT_EQ(donut->blendVal2, 0.0f);
        // A tenth of a second is six frames, and the integer division drops the unfinished one: 68
        // / 6 gives 11 pulses and 7 / 6 gives 1.
        EXPECT_EQ(pulses, s.endFrame / 6) << "a pulse every 0.1 s while held";
        EXPECT_EQ(leaving(s.container), s.leaves);
        // Just over a second, which lets the delayed camera return run and count the stage before
        // the next row begins.
        step(61);
        EXPECT_EQ(donut->countObj, ++counted);
        EXPECT_FALSE(donut->isInvoking("playvib"));
    }
    // The last weights written: 100.5 on the +1.5 stages, 48 and 51 on the split ones.
    EXPECT_FLOAT_EQ(donut->B1[1]->blendShapeWeights.at(0), 100.5f);
    // The two pieces of a split stage grow at different rates, so their final weights differ
    // although they stop on the same frame.
    EXPECT_FLOAT_EQ(donut->B12[0]->blendShapeWeights.at(0), 48.0f);
    EXPECT_FLOAT_EQ(donut->B12[1]->blendShapeWeights.at(0), 51.0f);
}

// 299 must leave the stage running and 450 must end it, so the script has to compare with "at
// least": a test for one exact value would never match after such a jump.
TEST_F(DonutScriptTest, ANeedleCountThatJumpsPastTheMarkEndsTheStageOnce) {
    eng::GameObject& needle = make("needle");
    needle.addComponent<eng::SphereCollider>();
    donut->needle = &needle;
    step();
    donut->val = 13;
    // The count is a static shared with the needle's own script, so the test can write it directly
    // in place of real hits.
    game::needleHit::countParts = 299;
    step();
    EXPECT_FALSE(donut->isInvoking("moveCam2"));
    game::needleHit::countParts = 450;  // many pieces between two frames
    step();
    EXPECT_TRUE(donut->isInvoking("moveCam2"));
    EXPECT_EQ(game::needleHit::countParts, 0);
    // With its collider off the needle can touch no further pieces, so the count stays at zero
    // once the stage is over.
    EXPECT_FALSE(needle.getComponent<eng::SphereCollider>()->enabled());
    step(70);
    EXPECT_EQ(donut->countObj, 1) << "counted once";
}

// The hand-over needs two things together: the static creamDone flag and a machine whose
// isGameOver is false. The flag alone must wait, not be lost, and it is cleared when it is used,
// so later frames cannot send the cup away again.
TEST_F(DonutScriptTest, ACreamCupLeavesOnlyOnceTheMachinesPauseIsOverAndOnlyOnce) {
    using Controller = Game::CreamMachineSystem::Controllers::CreamMachineCreamController;
    eng::GameObject& machine = make("Machine");
    auto& controller = machine.addComponent<Controller>();
    donut->creamController = &machine;
    step();
    donut->val = 4;
    donutScript::creamDone = true;
    controller.isGameOver = true;  // the machine's second of pause
    // Ten frames with the flag up and the pause still on: the flag must survive them unread.
    step(10);
    EXPECT_TRUE(donutScript::creamDone);
    EXPECT_FALSE(leaving(4));
    controller.isGameOver = false;
    step();
    EXPECT_FALSE(donutScript::creamDone) << "consumed";
    EXPECT_TRUE(leaving(4));
    EXPECT_TRUE(donut->isInvoking("moveCam2"));
    step(70);
    EXPECT_EQ(donut->countObj, 1);
    // A second wait of the same length would reveal a repeated camera return, which would raise
    // the count to 2.
    step(70);
    EXPECT_EQ(donut->countObj, 1) << "once";
}

// creamController is left unset here. Opening the cap of either cup must still lead to a counted
// stage, since a stage that waited for cream would never end.
TEST_F(DonutScriptTest, WithoutACreamMachineTheCupStageIsSkippedAndSaidOnce) {
    step();
    for (int container : {3, 4}) {
        donut->val = container;
        donut->clickCap(donut->capObj[static_cast<std::size_t>(container - 1)]);
        step(70);
    }
    EXPECT_EQ(donut->countObj, 2) << "nothing locks";
    int said = 0;
    for (const auto& line : logs.lines()) {
        // The comparison adds 1 for a line that holds the text and 0 otherwise, so the sum over
        // both cups shows whether the message was repeated.
        said += line.text.find("no CreamMachineCreamController") != std::string::npos;
    }
    EXPECT_EQ(said, 1);
}

TEST_F(DonutScriptTest, ANameOutsideTheContainersIsRefusedBeforeAnythingChanges) {
    // A camera looking at one tagged object at a time, tapped at the screen's centre.
    eng::GameObject& eye = make("Main Camera");
    eye.setTag("MainCamera");
    eye.addComponent<eng::Camera>();
    eye.transform().setLocalPosition({0, 0, -10});
    step();
    // Shortened after the start step, so the range in the message follows the lists as they are at
    // the tap: 17 containers but 12 places give 01 to 12. Container14 then has a container and no
    // place, Container18 has neither, and ContainerXY has no number at all.
    donut->objPos.resize(12);  // containers past the work places cannot be placed
    for (const char* name : {"ContainerXY", "Container14", "Container18"}) {
        SCOPED_TRACE(name);
        eng::GameObject& odd = make(name);
        odd.setTag("obj");
        auto& box = odd.addComponent<eng::BoxCollider>();
        // Without this the error from the previous name would satisfy the check for the next one.
        logs.clear();
        rt().input().queueTouch(0, eng::TouchPhase::Began, {540, 960});
        step();
        rt().input().queueTouch(0, eng::TouchPhase::Ended, {540, 960});
        step();
        EXPECT_TRUE(loggedError("does not end in a container number from 01 to 12"));
        EXPECT_EQ(odd.tag(), "obj");
        EXPECT_TRUE(box.enabled());
        EXPECT_EQ(donut->val, 0);
        EXPECT_FALSE(donut->isInvoking("moveCam"));
        // The next object stands at the same spot, so this one must be gone before the next tap.
        rt().destroy(odd);
        step();
    }
}

// Two holds share one running time of seven seconds: 240 frames give 4 s, and 179 more give about
// 6.98 s, just short of the end. The last two frames pass 7 s, with one frame to spare for
// rounding in the summed frame times.
TEST_F(DonutScriptTest, PaintingHoldsAddUpToSevenSecondsAndTheCapThenLeaves) {
    step();
    donut->val = 8;
    // Entry 7 is the cap of container 8, the stage chosen above.
    eng::GameObject& cap = *donut->capObj[7];
    donut->obj7Down();
    step(240);  // 4 s
    donut->obj7Up();
    step(120);
    EXPECT_NEAR(donut->b7Val, 4.0f, 0.02f) << "no time while not held";
    donut->obj7Down();
    step(179);
    EXPECT_TRUE(donut->playB7);
    step(2);
    EXPECT_FALSE(donut->playB7);
    EXPECT_FLOAT_EQ(donut->b7Val, 0.0f);
    EXPECT_TRUE(eng::tweens(rt()).isTweening(cap.transform())) << "the cap leaves";
    EXPECT_TRUE(donut->isInvoking("moveCam2"));
}

}  // namespace
}  // namespace test
