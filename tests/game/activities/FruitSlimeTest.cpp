// The fruit slime's held stages, frame by frame, on a few objects made in code (no camera: each
// camera move ends at once, so a stage's end is counted in its own frame), and what the script
// does with incomplete scene data. The whole scene is played by input scripts in
// FruitSlimeScriptsTest.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/activities/fruitslime/fruitSlime.h"
#include "game/app/VibrationManager.h"
#include "tests/game/activities/ActivityFixture.h"

namespace test {
namespace {

// Sets up the script, the bowl and a pulse counter, and leaves the containers, pieces and buttons
// to each test, so that one test can run with the lists empty. A test fills the lists, takes a
// first step to start the script, sets val to the stage it wants and calls the press and release
// handlers directly. The script's fields, the parents of the pieces and the log then tell how far
// the stage has come.
class FruitSlimeTest : public ActivityFixture {
  protected:
    FruitSlimeTest() {
        bowl = &make("objP");
        eng::GameObject& manager = make("GameManager");
        fruit = &manager.addComponent<game::fruitSlime>();
        fruit->objP = bowl;
        rt().trace().addListener([this](const nlohmann::json& e) {
            if (e["kind"] == "haptics") ++pulses;
        });
    }

    /// A piece as scenes author them: a skinned mesh, a collider off, a kinematic body.
    eng::GameObject& piece(std::string name, eng::GameObject* parent = nullptr) {
        // The piece stays where it is until a stage lets it go: with the collider off and a
        // kinematic body, neither contact nor gravity moves it.
        eng::GameObject& p = make(std::move(name), parent);
        p.addComponent<eng::SkinnedMeshRenderer>().sharedMesh = shapes();
        p.addComponent<eng::SphereCollider>().setEnabled(false);
        auto& body = p.addComponent<eng::Rigidbody>();
        body.setKinematic(true);
        body.setUseGravity(false);
        return p;
    }
    /// A mesh with blend shapes for pieces and bulbs to morph.
    std::shared_ptr<eng::Mesh> shapes() { return asset<eng::Mesh>("Slime/Meshes/Blob"); }
    eng::SkinnedMeshRenderer* skin(eng::GameObject& o) {
        return o.getComponent<eng::SkinnedMeshRenderer>();
    }
    float weight(eng::GameObject& o) { return skin(o)->blendShapeWeights.at(0); }
    eng::GameObject& button(std::string name) {
        eng::GameObject& b = make(std::move(name));
        // Hidden at first, as a stage's button is before its turn; a test that checks the hiding
        // shows it beforehand.
        b.setActive(false);
        return b;
    }
    /// The containers, so stage ends have something to send away.
    void containers() {
        for (int n = 1; n <= 14; ++n) {
            // Numbers below ten get a leading zero, so the names end in two digits: 9 gives
            // Container09 and 10 gives Container10. The script reads the container's number from
            // that ending.
            eng::GameObject& c = make((n < 10 ? "Container0" : "Container") + std::to_string(n));
            c.addComponent<eng::BoxCollider>();
            c.transform().setLocalPosition({10.0f + 2.0f * n, 0, 0});  // out of the way
            fruit->slimeObj.push_back(&c);
            eng::GameObject& cap = make((n < 10 ? "Cap0" : "Cap") + std::to_string(n), &c);
            cap.addComponent<eng::BoxCollider>().setEnabled(false);
            fruit->capObj.push_back(&cap);
        }
    }
    // Counts finished stages from the log, since the script writes one "value is " line with each
    // stage it counts. It checks countObj from outside: a stage ended twice would show here as an
    // extra line.
    int stagesLogged() const {
        return static_cast<int>(std::count_if(logs.lines().begin(), logs.lines().end(),
                                              [](const eng::LogRecorder::Line& l) {
                                                  return l.text.starts_with("value is ");
                                              }));
    }

    eng::GameObject* bowl = nullptr;
    game::fruitSlime* fruit = nullptr;
    int pulses = 0;
};

// The squeeze adds 1 a frame. The 40 frames of the first press and the 60 of the second bring it
// to 100, but the end is noticed only on the following frame, the 101st held one.
TEST_F(FruitSlimeTest, TheOrangeSqueezesAStepAFrameAndEndsOnItsHundredAndFirstHeldFrame) {
    containers();
    eng::GameObject& half = piece("Half");
    fruit->orange = {skin(half)};
    eng::GameObject& hold = button("orangeBtn");
    fruit->orangeBtn = &hold;
    step();  // start
    fruit->val = 4;
    hold.setActive(true);

    fruit->pressOrangeBtn();
    step(40);
    fruit->stopOrangeBtn();
    // Thirty frames without the button must add nothing and take nothing back, or the second press
    // would not end on the expected frame.
    step(30);  // released: the squeeze waits where it is
    EXPECT_FLOAT_EQ(fruit->orangeVal, 40.0f);
    EXPECT_FLOAT_EQ(weight(half), 40.0f);

    fruit->pressOrangeBtn();
    step(60);
    EXPECT_FLOAT_EQ(fruit->orangeVal, 100.0f);
    EXPECT_TRUE(fruit->startBlend) << "still squeezing after its hundredth frame";
    EXPECT_EQ(stagesLogged(), 0);
    step();
    EXPECT_FALSE(fruit->startBlend);
    EXPECT_FALSE(hold.activeSelf());
    EXPECT_EQ(half.transform().parent(), &bowl->transform());
    // The orange stage leaves its value at 100 when it ends; it does not clear it for the next
    // user of the field.
    EXPECT_FLOAT_EQ(fruit->orangeVal, 100.0f);
    // Already counted in the frame of the end, because without a camera the move back has nothing
    // to wait for.
    EXPECT_EQ(fruit->countObj, 1);
    EXPECT_EQ(stagesLogged(), 1);
}

// Each piece takes 100 held frames and falls on the very frame that reaches 100, unlike the
// orange, which needs one frame more. One hold carries on from the first piece to the second, so
// the stage ends on frame 200.
TEST_F(FruitSlimeTest, TheLemonTakesTwoHundredFramesAPieceFallingAtEachHundred) {
    containers();
    eng::GameObject& first = piece("Lemon1");
    eng::GameObject& second = piece("Lemon2");
    fruit->lemonPiece = {skin(first), skin(second)};
    eng::GameObject& hold = button("lemonBtn");
    fruit->lemonBtn = &hold;
    step();
    fruit->val = 3;
    hold.setActive(true);

    fruit->pressLemon();
    step(99);
    EXPECT_EQ(first.transform().parent(), nullptr);
    step();
    EXPECT_EQ(first.transform().parent(), &bowl->transform());
    // Being let go means three changes together: the bowl as parent, the collider on and the body
    // no longer kinematic. Without the last two the piece would hang in the air or fall through
    // the others.
    EXPECT_TRUE(first.getComponent<eng::Collider>()->enabled());
    EXPECT_FALSE(first.getComponent<eng::Rigidbody>()->isKinematic());
    EXPECT_EQ(fruit->countLemon, 1);
    EXPECT_TRUE(fruit->moveLemon) << "the second piece follows while the button stays held";
    step(99);
    EXPECT_TRUE(fruit->moveLemon);
    // 99 frames after the first piece fell the second stands at 99, so no frame is lost in
    // changing from one to the other.
    EXPECT_FLOAT_EQ(weight(second), 99.0f);
    step();
    EXPECT_FALSE(fruit->moveLemon);
    EXPECT_EQ(second.transform().parent(), &bowl->transform());
    EXPECT_FALSE(hold.activeSelf());
    EXPECT_EQ(fruit->countObj, 1);
}

// A cycle lasts ten frames. The first two cycles each let one drop go, at frames 10 and 20; the
// third has no drop left, so it only runs its ten frames, raises countDrop to 3 and ends the stage
// at frame 30.
TEST_F(FruitSlimeTest, TwoDropsFallAndTheDroppersThirdCycleChangesNoWeight) {
    containers();
    // The dropper is the cap of container 6, entry 5 of the list. It carries a skinned mesh of its
    // own, because its bulb is squeezed along with the drops.
    eng::GameObject& dropper = *fruit->capObj[5];
    dropper.addComponent<eng::SkinnedMeshRenderer>().sharedMesh = shapes();
    eng::GameObject& a = piece("DropA", &dropper);
    eng::GameObject& b = piece("DropB", &dropper);
    fruit->drops = {skin(a), skin(b)};
    fruit->dropBtn = &button("dropBtn");
    step();
    fruit->val = 6;

    fruit->pressDropBtn();
    step(10);
    EXPECT_EQ(a.transform().parent(), &bowl->transform());
    EXPECT_EQ(fruit->countDrop, 1);
    step(10);
    EXPECT_EQ(b.transform().parent(), &bowl->transform());
    // Kept after the second drop so that the nine frames of the third cycle can be compared with
    // it.
    const float bulb = weight(dropper);
    step(9);
    EXPECT_FLOAT_EQ(weight(dropper), bulb);
    EXPECT_FLOAT_EQ(weight(a), 100.0f);
    EXPECT_FLOAT_EQ(weight(b), 100.0f);
    EXPECT_TRUE(fruit->movedrop);
    step();
    EXPECT_FALSE(fruit->movedrop);
    EXPECT_EQ(fruit->countDrop, 3);
    // The drop stage clears orangeVal at its end, so this field is shared between stages and not
    // the orange's alone.
    EXPECT_FLOAT_EQ(fruit->orangeVal, 0.0f);
}

TEST_F(FruitSlimeTest, EachKnifeCutDropsOneSliceOnItsEleventhFrameAndStopsOnItsTwelfth) {
    containers();
    eng::GameObject& blade = make("knife");
    blade.transform().setLocalPosition({-0.052f, 1.46f, 0.3f});
    fruit->knife = &blade;
    // One x position for each of the six cuts, each a little further along than the last.
    fruit->knifePosX = {-0.06f, -0.07f, -0.08f, -0.09f, -0.1f, -0.11f};
    std::vector<eng::GameObject*> slices;
    for (int i = 0; i < 6; ++i) {
        slices.push_back(&piece("Slice" + std::to_string(i)));
        fruit->lipsParts.push_back(slices.back());
    }
    eng::GameObject& hold = button("moveKnifeBtn");
    fruit->moveKnifeBtn = &hold;
    step();
    fruit->val = 8;
    hold.setActive(true);

    for (int cut = 0; cut < 6; ++cut) {
        SCOPED_TRACE("cut " + std::to_string(cut + 1));
        // Each cut needs a press of its own: it lowers the knife for its frames, drops the slice
        // on the 11th, and stops by itself on the 12th.
        fruit->moveKnife();
        if (cut == 2) {
            // Let go part-way: the knife stays where it is and the next press goes on.
            step(4);
            fruit->stopKnife();
            step(5);
            // Four frames at 0.02 bring the blade from 1.46 down to 1.38, and the five released
            // frames must not move it.
            EXPECT_NEAR(blade.transform().localPosition().y, 1.46f - 4 * 0.02f, 1e-5f);
            fruit->moveKnife();
            // Six frames after the four before the release make ten, so the checks below find this
            // cut at the same point as the others.
            step(6);
        } else {
            step(10);
        }
        EXPECT_EQ(slices[cut]->transform().parent(), nullptr) << "not before the 11th frame";
        step();
        EXPECT_EQ(slices[cut]->transform().parent(), &bowl->transform());
        EXPECT_TRUE(fruit->moveKnifedown);
        step();
        EXPECT_FALSE(fruit->moveKnifedown) << "the cut stops itself";
        EXPECT_FLOAT_EQ(fruit->knifeVal, game::fruitSlime::kKnifeRest);
        step(30);  // still held: nothing until the next press
        EXPECT_FLOAT_EQ(fruit->knifeVal, game::fruitSlime::kKnifeRest);
        // A cut may free its own slice and no other, so the ones still to come must have no parent
        // yet.
        for (int later = cut + 1; later < 6; ++later) {
            EXPECT_EQ(slices[later]->transform().parent(), nullptr);
        }
    }
    // The counter stops at 5, the index of the last slice, and does not go on to 6 after the sixth
    // cut.
    EXPECT_EQ(fruit->countPiece, 5);
    EXPECT_FALSE(hold.activeSelf());
    step(60);
    EXPECT_EQ(fruit->countObj, 1) << "the sixth cut ends the stage";
}

// Two presses of 120 frames give 4 s. 59 more frames give about 4.98 s, still painting, and two
// more pass 5 s; the spare frame absorbs rounding in the summed frame times.
TEST_F(FruitSlimeTest, PaintingAddsUpOverPressesAndEndsDuringTheThird) {
    containers();
    step();
    fruit->val = 11;
    for (int press = 0; press < 2; ++press) {
        fruit->NailBtndwon();
        step(120);
        fruit->NailBtnup();
        step(20);
    }
    EXPECT_NEAR(fruit->nailTime, 4.0f, 1e-3f);
    EXPECT_EQ(fruit->countObj, 0);
    fruit->NailBtndwon();
    step(59);
    EXPECT_TRUE(fruit->paintNail);
    step(2);
    EXPECT_FALSE(fruit->paintNail);
    EXPECT_FLOAT_EQ(fruit->nailTime, 0.0f);
    EXPECT_EQ(fruit->countObj, 1);
}

// Three tools take turns here to show that they share one tick. The handlers are called directly,
// so val can stay at 13 throughout.
TEST_F(FruitSlimeTest, TheSoftPulseTicksEveryTenthOfASecondOnlyWhileAToolIsHeld) {
    containers();
    step();
    fruit->val = 13;
    fruit->handleDown();
    step(30);  // half a second held: a tick at 0.1, 0.2, 0.3, 0.4 and 0.5 s
    EXPECT_EQ(pulses, 5);
    fruit->handleup();
    step(30);
    EXPECT_EQ(pulses, 5) << "released";

    // A second press without its release does not double the ticks.
    fruit->pressLemon();
    fruit->pressLemon();
    step(12);
    // Twelve frames hold two ticks, so the count goes from 5 to 7. Two ticks running side by side
    // would have made it 9.
    EXPECT_EQ(pulses, 7);
    fruit->stopLemon();

    // Switched off in the haptic service, the tick runs and pulses nothing.
    game::VibrationManager::Instance().isVibrate = false;
    // Started from zero, thirty frames bring the squeeze to 30, well short of 100. The stage
    // therefore cannot end and cancel the tick before the check that it is still running.
    fruit->orangeVal = 0.0f;
    fruit->pressOrangeBtn();
    step(30);
    EXPECT_EQ(pulses, 7);
    EXPECT_TRUE(fruit->isInvoking("playvib"));
    fruit->stopOrangeBtn();
    EXPECT_FALSE(fruit->isInvoking("playvib"));
}

// No release is ever sent: the stage must end inside the 50 frames and cancel the tick itself,
// otherwise the pulses would go on under a finger that still rests on the screen.
TEST_F(FruitSlimeTest, AStageEndWhileStillHeldStopsTheTick) {
    containers();
    step();
    fruit->val = 13;
    fruit->handleDown();
    step(50);
    EXPECT_FALSE(fruit->movehandle);
    EXPECT_FALSE(fruit->isInvoking("playvib"));
    const int atEnd = pulses;
    step(30);
    EXPECT_EQ(pulses, atEnd);
}

// Missing entries are reported once the script starts, but they must not hold up the stages: the
// cuts and the lemon keep the frame counts they have with full lists, 12 frames a cut and 200 for
// the lemon, and only the pieces are absent.
TEST_F(FruitSlimeTest, ShortListsAreNamedAtStartAndTheirStagesStillEnd) {
    // No containers, caps, slices, knife positions or pieces at all.
    fruit->knife = &make("knife");
    step();
    for (const char* field : {"slimeObj", "capObj", "objPos", "camPos", "paintSphare",
                              "lipsParts", "knifePosX", "lemonPiece", "drops",
                              "strawberyPiece"}) {
        EXPECT_TRUE(loggedError(std::string("fruitSlime: ") + field + " has 0 entries"))
            << field;
    }
    fruit->val = 8;
    for (int cut = 0; cut < 6; ++cut) {
        fruit->moveKnife();
        step(12);
    }
    EXPECT_EQ(fruit->countPiece, 5);
    step(60);
    EXPECT_EQ(fruit->countObj, 1);

    fruit->val = 3;
    fruit->pressLemon();
    step(200);
    EXPECT_FALSE(fruit->moveLemon);
    EXPECT_EQ(fruit->countObj, 2);
}

// The tap lands on an object with the right tag but no number in its name. The pick must be
// refused before anything is touched: tags, colliders and val stay as they were, and no camera
// move is scheduled.
TEST_F(FruitSlimeTest, AContainerWhoseNameCarriesNoNumberIsLeftAsItWas) {
    containers();
    eng::GameObject& eye = make("Main Camera");
    eye.setTag("MainCamera");
    eye.addComponent<eng::Camera>();
    eye.transform().setLocalPosition({0, 0, -5});
    eng::GameObject& stray = make("ContainerXY");
    stray.setTag("obj");
    stray.addComponent<eng::BoxCollider>();
    step();
    // The origin, where the stray object stands, is turned into a screen point by the camera
    // itself, so the test does not depend on the screen size. The numbered containers start at x =
    // 12, away from this ray.
    const glm::vec2 at = glm::vec2(eng::Camera::main(rt())->worldToScreenPoint({0, 0, 0}));
    rt().input().queueTouch(0, eng::TouchPhase::Began, at);
    step();
    EXPECT_TRUE(loggedError("\"ContainerXY\" is tagged obj but its name does not end in a "
                            "container number from 01 to 14"));
    EXPECT_EQ(stray.tag(), "obj");
    EXPECT_TRUE(stray.getComponent<eng::Collider>()->enabled());
    for (const auto& c : fruit->slimeObj) {
        EXPECT_TRUE(c->getComponent<eng::Collider>()->enabled()) << c->name();
    }
    EXPECT_EQ(fruit->val, 0);
    // A second and a half gives a delayed effect of the tap the time to show itself.
    step(90);
    EXPECT_FALSE(fruit->isInvoking("moveCam"));
}

}  // namespace
}  // namespace test
