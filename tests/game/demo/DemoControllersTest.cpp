// The demo scripts on objects made in code: the truck's pairs under throttle, steering and the
// brake; the ball's hop once per press; the first-person walk, fly and its runaway vertical
// move; the walker's refusal to go backwards and its turn; the orbital camera's input gate,
// pitch limits, zooms, easing, signed start angles and shots; the trigger zones.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Camera.h"
#include "game/demo/BallController.h"
#include "game/demo/CarController.h"
#include "game/demo/FpsMovement.h"
#include "game/demo/OrbitalCamera.h"
#include "game/demo/ThirdPersonMovement.h"
#include "game/demo/TriggerContoller.h"
#include "kits/deform/MeshDamage.h"
#include "tests/game/activities/ActivityFixture.h"

namespace test {
namespace {

using namespace game::demo;

// Tests below build objects in code, set axes or queue presses on the runtime's Input, call step()
// to let the components read them, and then check fields, transforms or captured log lines. Input
// goes in before the step that should see it, and an axis or held button keeps its value until the
// test changes it, so later stages of a test depend on earlier ones. The walker, orbit and zone
// fixtures derive from this one and add their own scene. The zone tests mostly call the trigger
// callbacks directly, with no physics contact involved.
class DemoTest : public ActivityFixture {
  protected:
    eng::Input& input() { return rt().input(); }
    // Gravity is off so that a change in velocity or height comes from the controller under test
    // and not from falling; the ball test relies on this to compare a speed exactly across 20
    // frames.
    eng::Rigidbody& floating(eng::GameObject& o) {
        o.addComponent<eng::SphereCollider>();
        auto& body = o.addComponent<eng::Rigidbody>();
        body.setUseGravity(false);
        return body;
    }
    // The angles are in degrees: a yaw of 90 looks along +x, and the default looks along +z from
    // ten units back. The tag is set as well as the name, and the two are spelt differently.
    eng::GameObject& camera(glm::vec3 at = {0, 0, -10}, glm::vec3 euler = {0, 0, 0}) {
        eng::GameObject& c = make("Main Camera");
        c.setTag("MainCamera");
        c.addComponent<eng::Camera>();
        c.transform().setPosition(at);
        c.transform().setEulerAngles(euler);
        return c;
    }
    // Counts matching lines, so a text found twice in one line adds one. The level is not checked.
    // Expecting exactly 1 after several steps is how tests tell a message said once from one
    // repeated each frame.
    int errorsWith(std::string_view text) const {
        int n = 0;
        for (const auto& line : logs.lines()) n += line.text.find(text) != std::string::npos;
        return n;
    }
};

// ---------------------------------------------------------------------------------------------
// The truck

TEST_F(DemoTest, TheTrucksPairsDriveSteerAndAllBrakeUnderJump) {
    eng::GameObject& truck = make("Player");
    truck.addComponent<eng::BoxCollider>();
    truck.addComponent<eng::Rigidbody>().setUseGravity(false);
    auto& car = truck.addComponent<CarController>();
    car.maxMotorTorque = 400.0f;
    car.maxSteeringAngle = 30.0f;
    struct PairSpec {
        bool motor, steering, reverseTurn;
    };
    // One pair drives and steers, one only rolls, and one drives and steers the opposite way, so a
    // flag applied to the wrong pair shows up in the checks below.
    const std::vector<PairSpec> specs = {
        {true, true, false}, {false, false, false}, {true, true, true}};
    for (std::size_t i = 0; i < specs.size(); ++i) {
        Dot_Truck pair;
        for (int side = 0; side < 2; ++side) {
            eng::GameObject& w = make("Wheel" + std::to_string(i) + std::to_string(side), &truck);
            // Pairs sit at z 1.5, 0 and -1.5, with the left wheel at x -1 and the right at x 1.
            w.transform().setLocalPosition(
                {side ? 1.0f : -1.0f, 0, 1.5f - 1.5f * static_cast<float>(i)});
            auto& wheel = w.addComponent<eng::WheelCollider>();
            wheel.steerAngle = 7.0f;  // authored, kept by a pair that does not steer
            // The mesh is not a child of the truck or the wheel, so it can reach the wheel's place
            // only if the controller puts it there.
            eng::GameObject& mesh = make("Mesh" + std::to_string(i) + std::to_string(side));
            (side ? pair.rightWheel : pair.leftWheel) = &wheel;
            (side ? pair.rightWheelMesh : pair.leftWheelMesh) = &mesh;
        }
        pair.motor = specs[i].motor;
        pair.steering = specs[i].steering;
        pair.reverseTurn = specs[i].reverseTurn;
        car.truck_Infos.push_back(pair);
    }
    struct Case {
        float vertical, horizontal, jump;
        float driveTorque, brakeTorque, frontSteer;
    };
    // In the first row 1.0 × 400 gives the torque and 0.5 × 30 the 15 degrees. In the second, Jump
    // replaces a drive of -200 with a brake of 400, while the steering of -30 still applies. The
    // last row shows that a negative Jump brakes too.
    for (const Case& c :
         {Case{1.0f, 0.5f, 0.0f, 400.0f, 0.0f, 15.0f},
          Case{-0.5f, -1.0f, 1.0f, 0.0f, 400.0f, -30.0f},
          Case{0.5f, 0.0f, 0.0005f, 200.0f, 0.0f, 0.0f},  // a Jump within the dead zone
          Case{0.5f, 0.0f, -1.0f, 0.0f, 400.0f, 0.0f}}) {
        SCOPED_TRACE(c.jump);
        input().setAxis("Vertical", c.vertical);
        input().setAxis("Horizontal", c.horizontal);
        input().setAxis("Jump", c.jump);
        step();
        for (std::size_t i = 0; i < 3; ++i) {
            for (const auto* wheel :
                 {car.truck_Infos[i].leftWheel.get(), car.truck_Infos[i].rightWheel.get()}) {
                // The third row follows a braked one and expects 0, so this also checks that the
                // brake is let go and not left at 400.
                EXPECT_FLOAT_EQ(wheel->brakeTorque, c.brakeTorque) << "every pair brakes";
                EXPECT_FLOAT_EQ(wheel->motorTorque, specs[i].motor ? c.driveTorque : 0.0f);
                // With a front steer of 15, pair 0 reads 15, pair 2 reads -15 and pair 1 keeps its
                // authored 7.
                const float steer = i == 0 ? c.frontSteer : i == 2 ? -c.frontSteer : 7.0f;
                EXPECT_FLOAT_EQ(wheel->steerAngle, steer) << "pair " << i;
            }
        }
    }
    // The visible wheels sit on the physics wheels.
    glm::vec3 at;
    glm::quat turn;
    car.truck_Infos[2].rightWheel->getWorldPose(at, turn);
    EXPECT_EQ(car.truck_Infos[2].rightWheelMesh->transform().position(), at);
}

// A default pair has no wheels at all. Five frames with a single message show both that the
// missing wheel does not stop the update and that the complaint is not repeated.
TEST_F(DemoTest, AWheelPairMissingAWheelIsSkippedAndSaidOnce) {
    eng::GameObject& truck = make("Player");
    auto& car = truck.addComponent<CarController>();
    car.truck_Infos.push_back(Dot_Truck{});
    step(5);
    EXPECT_EQ(errorsWith("wheel pair 0 has no left wheel"), 1);
}

// ---------------------------------------------------------------------------------------------
// The ball

TEST_F(DemoTest, TheBallHopsOncePerPressAndRollsInTheCamerasFrame) {
    camera({0, 0, -10}, {0, 90, 0});  // looking along +x
    eng::GameObject& ball = make("Ball");
    auto& body = floating(ball);
    auto& controller = ball.addComponent<BallController>();
    controller.rigid = &body;
    controller.speed = 2.0f;
    step();
    // The button stays down until a release is queued, so the 20 frames further on are one long
    // press.
    input().queueMouseButton(0, true);
    step(2);
    const float afterPress = body.velocity().y;
    EXPECT_GT(afterPress, 0.0f);
    step(20);  // held
    EXPECT_FLOAT_EQ(body.velocity().y, afterPress) << "no second hop while held";
    input().queueMouseButton(0, false);
    step();
    input().queueMouseButton(0, true);
    step(2);
    // With no gravity the first hop's speed is still there, and a second hop adds to it. A hop
    // that merely set the speed would leave it equal to afterPress and fail the factor of 1.5.
    EXPECT_GT(body.velocity().y, afterPress * 1.5f) << "a new press hops again";
    // "Vertical" turns about the camera's right, which is the world's -z here.
    input().setAxis("Vertical", 1.0f);
    step(10);
    const glm::vec3 spin = body.angularVelocity();
    // A torque about the world's own right would appear in x, so spin in z with almost none in x
    // shows that the camera's frame is used.
    EXPECT_LT(spin.z, -0.01f);
    EXPECT_NEAR(spin.x, 0.0f, 1e-3f);
}

// ---------------------------------------------------------------------------------------------
// The first-person body

TEST_F(DemoTest, TheFirstPersonBodyWalksSixMetresASecondAndFliesWithSpaceAndC) {
    eng::GameObject& body = make("MainCamera");
    body.setTag("MainCamera");
    floating(body);
    auto& walker = body.addComponent<FpsMovement>();
    step();
    input().setAxis("Vertical", 1.0f);
    step(60);
    // Sixty steps are one second. The tolerance is a frame and a half of walking at 0.1 m a frame,
    // which leaves room for a frame's delay at the start.
    EXPECT_NEAR(body.transform().position().z, 6.0f, 0.15f);
    input().setAxis("Vertical", 0.0f);

    walker.fly = true;
    struct Case {
        std::vector<const char*> keys;
        float rise;  // metres over one second
    };
    // 0.1 m a frame, plus the carried vertical move (a tenth of the last): 0.1 / 0.9 a frame.
    const float second = 60.0f * 0.1f / 0.9f;
    // The steady rise is about 0.111 m a frame, or 6.67 m in the second. Holding both keys cancels
    // out, so the last row expects no rise.
    for (const Case& c :
         {Case{{"space"}, second}, Case{{"c"}, -second}, Case{{"space", "c"}, 0.0f}}) {
        for (const char* k : c.keys) input().queueKey(k, true);
        const float before = body.transform().position().y;
        step(60);
        for (const char* k : c.keys) input().queueKey(k, false);
        // This frame lets the release take effect before the next row reads its starting height.
        // The carried move falls to a tenth, about 0.011 m, well inside the tolerance.
        step();
        EXPECT_NEAR(body.transform().position().y - before, c.rise, 0.15f) << c.keys.size();
    }
}

// Doubling each frame passes the largest float, near 2 to the 128th, in roughly 130 frames from a
// move of about a metre, so 200 steps are enough to reach a value that is not finite. The test
// then wants the error logged and the transform still finite.
TEST_F(DemoTest, ACarriedVerticalMoveThatRunsAwayIsRefusedByThePhysics) {
    eng::GameObject& body = make("MainCamera");
    body.transform().setPosition({0, 2, 0});
    floating(body);
    auto& walker = body.addComponent<FpsMovement>();
    walker.speed = 120.0f;  // × 1/60 s = 2: the carried move doubles each frame
    step(200);
    EXPECT_GE(errorsWith("not finite"), 1);
    EXPECT_TRUE(std::isfinite(body.transform().position().y)) << "the body stays where it was";
}

// ---------------------------------------------------------------------------------------------
// The third-person walker

class WalkerTest : public DemoTest {
  protected:
    // The camera is pitched 10 and yawed 40 degrees, and the walker is expected to take up the yaw
    // alone. The body is kinematic, so physics forces do not push it. The figure is made as the
    // walker's first child because the walker looks for its Animation on child 0. The camera and
    // clips are assigned before the step so that the first update already has them.
    WalkerTest() {
        eye = &camera({0, 3, -8}, {10, 40, 0});
        walkerObject = &make("Walker");
        walkerObject->addComponent<eng::Rigidbody>().setKinematic(true);
        eng::GameObject& figure = make("Figure", walkerObject);
        animation = &figure.addComponent<eng::Animation>();
        for (const char* n : {"walk", "idle"}) {
            auto clip = std::make_shared<eng::AnimationClip>();
            clip->clipName = n;
            animation->clips.push_back(clip);
        }
        walker = &walkerObject->addComponent<ThirdPersonMovement>();
        walker->mainCamera = &eye->transform();
        walker->WalkingAnim = animation->clips[0];
        walker->IdleAnim = animation->clips[1];
        step();
    }
    eng::GameObject* eye = nullptr;
    eng::GameObject* walkerObject = nullptr;
    eng::Animation* animation = nullptr;
    ThirdPersonMovement* walker = nullptr;
};

// The stages build on each other: standing first selects the idle clip, which is what makes "no
// clip change" meaningful while the axis is -1. Position and rotation are compared exactly there,
// since a refused move should not alter them even slightly.
TEST_F(WalkerTest, BackwardsIsIgnoredStandingIdlesAndWalkingTurnsTowardsTheCamerasHeading) {
    input().setAxis("Vertical", 0.0f);
    step();
    ASSERT_NE(animation->current(), nullptr);
    EXPECT_EQ(animation->current()->clipName, "idle");

    input().setAxis("Vertical", -1.0f);
    const glm::vec3 at = walkerObject->transform().position();
    const glm::quat facing = walkerObject->transform().rotation();
    step(30);
    EXPECT_EQ(walkerObject->transform().position(), at);
    EXPECT_EQ(walkerObject->transform().rotation(), facing);
    EXPECT_EQ(animation->current()->clipName, "idle") << "no clip change";

    input().setAxis("Vertical", 1.0f);
    // Two seconds give the gradual turn time to come within a degree of 40, and give any error in
    // the quaternion's length time to build up before it is measured.
    step(120);
    EXPECT_EQ(animation->current()->clipName, "walk");
    const glm::quat q = walkerObject->transform().rotation();
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f) << "a unit rotation";
    EXPECT_NEAR(walkerObject->transform().eulerAngles().y, 40.0f, 1.0f) << "the camera's heading";
    EXPECT_GT(glm::distance(walkerObject->transform().position(), at), 5.0f);
}

// No mainCamera is assigned here either, and the walker is expected to go along +z. The single
// message over ten frames shows that the missing Animation is reported once and skipped
// afterwards.
TEST_F(DemoTest, AWalkerWithoutAFigureAnimationSaysSoAndStillWalks) {
    eng::GameObject& w = make("Walker");
    w.addComponent<eng::Rigidbody>().setKinematic(true);
    w.addComponent<ThirdPersonMovement>();
    input().setAxis("Vertical", 1.0f);
    step(10);
    EXPECT_EQ(errorsWith("has no Animation on its child 0"), 1);
    EXPECT_GT(w.transform().position().z, 0.5f);
}

// ---------------------------------------------------------------------------------------------
// The orbital camera

TEST_F(DemoTest, ClampAngleWrapsOnceThenClamps) {
    struct Case {
        float angle, expected;
    };
    // At most one turn of 360 is added or taken off before clamping. So -370 becomes -10 and is
    // kept, but -730 becomes only -370 and clamps to -20, and 725 becomes 365 and clamps to 80,
    // where full wrapping would give -10 and 5.
    for (const Case& c : {Case{30, 30}, Case{-30, -20}, Case{100, 80}, Case{-370, -10},
                          Case{370, 10}, Case{-730, -20}, Case{725, 80}}) {
        EXPECT_FLOAT_EQ(OrbitalCamera::ClampAngle(c.angle, -20, 80), c.expected) << c.angle;
    }
}

class OrbitTest : public DemoTest {
  protected:
    // The target is set before the step because that first step is when the camera takes its start
    // angles from the transform: pitch goes to y and yaw to x, so the default gives y 20 and x 0.
    OrbitalCamera& orbiting(glm::vec3 euler = {20, 0, 0}) {
        eng::GameObject& target = make("Target");
        target.transform().setPosition({0, 1, 0});
        eng::GameObject& eye = camera({0, 3, -5}, euler);
        auto& orbit = eye.addComponent<OrbitalCamera>();
        orbit.target = &target.transform();
        step();
        return orbit;
    }
};

TEST_F(OrbitTest, TheMouseTurnsItOnlyWhileTheOrbitButtonIsHeldAndThePitchStaysInItsLimits) {
    OrbitalCamera& orbit = orbiting();
    input().setAxis("Mouse X", 1.0f);
    // The sign is inverted: a negative Mouse Y raises the pitch. The axes are set before the
    // button goes down, so the first ten frames prove that movement alone does nothing.
    input().setAxis("Mouse Y", -10.0f);
    step(10);
    EXPECT_FLOAT_EQ(orbit.x, 0.0f);
    EXPECT_FLOAT_EQ(orbit.y, 20.0f);
    input().queueMouseButton(1, true);
    step(10);
    EXPECT_GT(orbit.x, 0.0f);
    EXPECT_FLOAT_EQ(orbit.y, 80.0f) << "clamped at the top";
    input().setAxis("Mouse Y", 10.0f);
    step(30);
    EXPECT_FLOAT_EQ(orbit.y, -20.0f) << "clamped at the bottom";
    // Mouse X is still 1 from the start of the test, so with the button released, a growing yaw
    // can only come from UseInput being off.
    orbit.UseInput = false;
    input().queueMouseButton(1, false);
    const float yaw = orbit.x;
    step();
    EXPECT_GT(orbit.x, yaw) << "without UseInput it always turns";
}

// A pitch of -10 read back as 350 would clamp to the upper limit of 80 and throw the view over on
// the first frame. Reading it signed keeps it within -20 to 80.
TEST_F(OrbitTest, StartAnglesReadSignedSoAViewTiltedUpIsNotSnapped) {
    OrbitalCamera& orbit = orbiting({-10, -30, 0});
    EXPECT_FLOAT_EQ(orbit.y, -10.0f);
    EXPECT_NEAR(orbit.x, -30.0f, 1e-4f);
}

TEST_F(OrbitTest, ZoomsStayInTheirBoundsAndTheEasingFollowsSmoothSpeed) {
    OrbitalCamera& orbit = orbiting();
    orbit.distanceMin = 2.0f;
    orbit.distanceMax = 6.0f;
    // Scrolling by a negative amount moves the camera away and a positive one brings it closer. A
    // size of 10 overshoots either way, so the distance stops exactly on a bound.
    input().setAxis("Mouse ScrollWheel", -10.0f);
    step();
    EXPECT_FLOAT_EQ(orbit.distance, 6.0f);
    input().setAxis("Mouse ScrollWheel", 10.0f);
    step();
    EXPECT_FLOAT_EQ(orbit.distance, 2.0f);
    // The ordinary bounds are widened to 0.1 and 100 so that they cannot be what stops the zoom.
    // The scroll is still 10 from the step before, which takes the distance from 2 down to the
    // smart zoom's own floor of 1.1; its ceiling is 5.
    orbit.SmartZoom = true;
    orbit.distanceMin = 0.1f;
    orbit.distanceMax = 100.0f;
    step();
    EXPECT_FLOAT_EQ(orbit.distance, 1.1f) << "its own bounds";
    input().setAxis("Mouse ScrollWheel", -10.0f);
    step();
    EXPECT_FLOAT_EQ(orbit.distance, 5.0f);
    input().setAxis("Mouse ScrollWheel", 0.0f);
    step();
    EXPECT_FLOAT_EQ(orbit.distance, 5.0f) << "no scroll, no change";

    orbit.SmoothSpeed = 1.0f;
    step();
    // The expected place is five units behind the target along the current view, 5 being the
    // distance the zoom left. At SmoothSpeed 1 a single step covers the whole way there.
    const glm::vec3 wanted =
        glm::vec3(0, 1, 0) + eng::eulerToQuat({orbit.y, orbit.x, 0}) * glm::vec3(0, 0, -5);
    EXPECT_NEAR(glm::distance(orbit.transform().position(), wanted), 0.0f, 1e-4f) << "snaps";
    // The held button and Mouse X keep changing the place the camera wants to be, so an unmoved
    // position shows that an easing of 0 covers none of the distance.
    orbit.SmoothSpeed = 0.0f;
    input().queueMouseButton(1, true);
    input().setAxis("Mouse X", 3.0f);
    const glm::vec3 before = orbit.transform().position();
    step(10);
    EXPECT_EQ(orbit.transform().position(), before) << "never moves";
}

TEST_F(OrbitTest, AShotSphereIsGoneFiveSecondsAfterItIsFired) {
    OrbitalCamera& orbit = orbiting();
    orbit.AllowShooting = true;
    input().queueKey("space", true);
    step();
    input().queueKey("space", false);
    // The Ref reads as false once its object is destroyed, which lets the same handle be tested
    // before and after the sphere's end.
    eng::Ref<eng::GameObject> shot = rt().find("Sphere");
    ASSERT_TRUE(shot);
    EXPECT_NEAR(shot->transform().localScale().x, 1.0f / 6.0f, 1e-5f);
    // Five seconds are 300 frames. Counting the firing step, this reaches about 296, just before
    // the end, and the next ten pass it.
    step(295);
    EXPECT_TRUE(shot);
    step(10);
    EXPECT_FALSE(shot);
}

// ---------------------------------------------------------------------------------------------
// The trigger zones

class ZoneTest : public DemoTest {
  protected:
    // The titles and YouWon start inactive while their parents stay active, so anything seen
    // active later was shown by a zone. The crate carries no tag and stands for any other object,
    // while the camera and the truck have the tags that zones tell apart.
    ZoneTest() {
        eng::GameObject& titles = make("Titles");
        for (const char* n : {"Text1", "Text2", "Text3"}) {
            make(n, &titles).setActive(false);
        }
        eng::GameObject& ui = make("UI");
        won = &make("YouWon", &make("MainCanvas", &ui));
        won->setActive(false);
        eye = &make("MainCamera");
        eye->setTag("MainCamera");
        eyeCollider = &eye->addComponent<eng::SphereCollider>();
        other = &make("Crate").addComponent<eng::BoxCollider>();
        eng::GameObject& truck = make("Player");
        truck.setTag("Player");
        truckCollider = &truck.addComponent<eng::BoxCollider>();
        damage = &truck.addComponent<kits::deform::MeshDamage>();
    }
    // Each flag switches on one behaviour and they can be combined. Every zone has the same name,
    // "Zone", which the log check in the last test matches.
    TriggerContoller& zone(bool t1, bool t2, bool t3, bool end, bool repair) {
        auto& z = make("Zone").addComponent<TriggerContoller>();
        z.Trigger_Text1 = t1;
        z.Trigger_Text2 = t2;
        z.Trigger_Text3 = t3;
        z.Trigger_Text4_End = end;
        z.Trigger_Repair = repair;
        return z;
    }
    // The title is looked up under its parent because it may be inactive. The results are used
    // unchecked, so this must not be called once "Titles" has been destroyed.
    bool shown(const char* title) {
        return rt().find("Titles")->transform().find(title)->gameObject().activeSelf();
    }

    // These point at objects the runtime owns. Destroying "UI" takes YouWon with it, so won must
    // not be read after that.
    eng::GameObject* won = nullptr;
    eng::GameObject* eye = nullptr;
    eng::Collider* eyeCollider = nullptr;
    eng::Collider* other = nullptr;
    eng::Collider* truckCollider = nullptr;
    kits::deform::MeshDamage* damage = nullptr;
};

TEST_F(ZoneTest, TitlesShowWhileTheCameraStaysAndAnythingLeavingHidesAllThree) {
    TriggerContoller& two = zone(false, true, false, false, false);
    two.onTriggerStay(*other);
    EXPECT_FALSE(shown("Text2")) << "only the camera shows a title";
    two.onTriggerStay(*eyeCollider);
    EXPECT_TRUE(shown("Text2"));
    EXPECT_FALSE(shown("Text1"));
    zone(true, false, true, false, false).onTriggerStay(*eyeCollider);
    EXPECT_TRUE(shown("Text1") && shown("Text3"));
    // Text1 and Text3 were shown by a different zone, yet this zone's exit hides them too: hiding
    // is not limited to the title a zone shows or to the camera leaving.
    two.onTriggerExit(*other);
    EXPECT_FALSE(shown("Text1") || shown("Text2") || shown("Text3"))
        << "a crate leaving hides them";
}

TEST_F(ZoneTest, TheEndZoneShowsYouWonAndKeepsPuttingTheCameraBack) {
    TriggerContoller& end = zone(false, false, false, true, false);
    // The camera is moved away before each call, so a zone that put it back only on the first
    // contact would fail on the second round.
    for (int i = 0; i < 3; ++i) {
        eye->transform().setPosition({10, 0, static_cast<float>(i)});
        end.onTriggerStay(*eyeCollider);
        EXPECT_EQ(eye->transform().position(), TriggerContoller::kRestart);
    }
    EXPECT_TRUE(won->activeSelf());
}

// Text1 is put up by another zone first, so there is something for the repair zone's exit to hide
// if it wrongly did. The closing log check covers the crate and camera calls as well as the
// truck's, the only one of the three with a MeshDamage.
TEST_F(ZoneTest, TheRepairZoneMendsOnlyThePlayerAndItsLeavingHidesNoTitle) {
    TriggerContoller& pad = zone(false, false, false, false, true);
    zone(true, false, false, false, false).onTriggerStay(*eyeCollider);
    pad.onTriggerStay(*other);
    pad.onTriggerStay(*eyeCollider);
    pad.onTriggerExit(*eyeCollider);
    EXPECT_TRUE(shown("Text1")) << "leaving a repair zone hides no title";
    pad.onTriggerStay(*truckCollider);
    EXPECT_FALSE(loggedError("TriggerContoller"));
}

TEST_F(ZoneTest, AZoneWithoutItsNamedObjectsSaysSoOnce) {
    rt().destroy(*rt().find("Titles"));
    rt().destroy(*rt().find("UI"));
    step();
    // This zone needs both missing roots, one for its title and one for YouWon. One line after
    // five calls means the message is limited per zone, not per missing object.
    TriggerContoller& both = zone(true, false, false, true, false);
    for (int i = 0; i < 5; ++i) both.onTriggerStay(*eyeCollider);
    EXPECT_EQ(errorsWith("TriggerContoller on \"Zone\""), 1);
    EXPECT_EQ(eye->transform().position(), TriggerContoller::kRestart)
        << "the camera still goes back";
}

}  // namespace
}  // namespace test
