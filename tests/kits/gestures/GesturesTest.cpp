// The touch gesture kit: where fingers land, the grabbed point staying under the finger, the
// constraints, presses on the UI, finger up wherever and however a finger goes, and the
// components switched on and off under a finger.
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Transform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIRect.h"
#include "tests/kits/gestures/GesturesFixture.h"

namespace test {
namespace {

using kits::gestures::AxisRange;
using kits::gestures::DragTranslate;
using kits::gestures::FingerDown;
using kits::gestures::FingerUp;
using kits::gestures::LocalPositionConstraint;
using kits::gestures::ManualTranslate;
using Phase = eng::TouchPhase;

// Compares each axis on its own, so a failure shows which one is off. An eps of 0 asks for exact
// equality, which the tests use for objects that must not move at all.
void expectNear(const glm::vec3& got, const glm::vec3& want, float eps, const char* what) {
    EXPECT_NEAR(got.x, want.x, eps) << what;
    EXPECT_NEAR(got.y, want.y, eps) << what;
    EXPECT_NEAR(got.z, want.z, eps) << what;
}

using GestureDrag = GesturesFixture;

// Each case lands a finger on the tool, then projects the tool's position plus the grab offset
// back to the screen after every frame. That point must come out at the finger's pixel, whatever
// the camera's pose and the parent's rotation or scale.
TEST_F(GestureDrag, TheGrabbedPointStaysUnderTheFingerAtItsDepth) {
    struct Case {
        const char* what;
        glm::vec3 cameraAt;
        glm::vec3 cameraEuler;
        glm::vec3 objectAt;
        glm::vec3 parentEuler;  ///< the object hangs under a turned, scaled parent
        // In pixels, added to the screen position of the object's origin.
        glm::vec2 grabFromCentre;
        bool cameraMoves;  ///< the camera glides while the finger rests
    };
    const Case cases[] = {
        {"straight ahead, grabbed off centre",
         {0, 0, 0},
         {0, 0, 0},
         {0, 0, 10},
         {0, 0, 0},
         {60, -40},
         false},
        {"near and to the side", {0, 0, 0}, {0, 0, 0}, {-1.5f, 2, 5}, {0, 0, 0}, {-30, 25}, false},
        {"camera looking down at a turned parent",
         {0, 6, -4},
         {40, 15, 0},
         {0.5f, 0, 3},
         {0, 35, 10},
         {20, 20},
         false},
        {"camera gliding under a resting finger",
         {0, 0, 0},
         {0, 0, 0},
         {0, 0, 8},
         {0, 0, 0},
         {0, 30},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        camera->transform().setPosition(c.cameraAt);
        camera->transform().setEulerAngles(c.cameraEuler);
        auto& parent = runtime.createObject("Parent");
        parent.transform().setEulerAngles(c.parentEuler);
        parent.transform().setLocalScale({1.5f, 1.5f, 1.5f});
        // The position is set in world space after parenting, so objectAt holds despite the
        // parent's rotation and its scale of 1.5.
        auto& tool = box("Tool", c.objectAt, false, glm::vec3(1.0f), &parent.transform());
        auto& drag = tool.addComponent<DragTranslate>();
        step(2);

        const glm::vec3 start = tool.transform().position();
        const glm::vec2 at = screenOf(start) + c.grabFromCentre;
        touch(Phase::Began, at);
        const auto* f = gestures.finger(0);
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->landed.get(), &tool) << "the switched-off box is still landed on";
        ASSERT_TRUE(drag.dragging());
        // The offset runs from the object's origin to the land point in world space, so position
        // plus offset gives the grabbed point again. The loop below relies on this.
        expectNear(drag.grabOffset(), f->landPoint - start, 1e-5f, "offset to the land point");
        EXPECT_GT(glm::length(drag.grabOffset()), 0.01f) << "grabbed off centre";
        const float depth = camera->worldToScreenPoint(f->landPoint).z;

        // The last point repeats the third, so one frame has a finger that did not move and the
        // object must stay put. When the camera glides, the path only supplies the number of
        // frames.
        const glm::vec2 path[] = {at + glm::vec2(120, 0), at + glm::vec2(120, 300),
                                  at + glm::vec2(-250, 80), at + glm::vec2(-250, 80)};
        for (const glm::vec2& p : path) {
            if (c.cameraMoves) {
                // The camera moves before the frame is stepped, so the drag has to work from the
                // new pose. Over four frames it travels (1.2, -0.4, 2.0) while the finger stays at
                // its landing pixel.
                camera->transform().setPosition(camera->transform().position() +
                                                glm::vec3(0.3f, -0.1f, 0.5f));
                touch(Phase::Stationary, at);
            } else {
                touch(Phase::Moved, p);
            }
            const glm::vec3 grabbed = tool.transform().position() + drag.grabOffset();
            const glm::vec2 want = c.cameraMoves ? at : p;
            const glm::vec2 seen = screenOf(grabbed);
            EXPECT_NEAR(seen.x, want.x, 0.05f);
            EXPECT_NEAR(seen.y, want.y, 0.05f);
            // Depth is compared only for a still camera, because the reference depth was measured
            // from the camera's pose at landing.
            if (!c.cameraMoves) {
                EXPECT_NEAR(camera->worldToScreenPoint(grabbed).z, depth, 1e-3f);
            }
        }
        touch(Phase::Ended, path[3]);
        EXPECT_FALSE(drag.dragging());
        runtime.destroy(parent);
        step();
    }
}

// Drags the tool past its limits, compares each axis with the limit or with an unlimited drag,
// then brings the finger back to check that no overshoot was stored.
TEST_F(GestureDrag, ConstraintsClampEachLimitedAxisAndLetTheOthersFollow) {
    struct Case {
        const char* what;
        AxisRange x, y, z;
        glm::vec2 move;  ///< pixels the finger goes from the object's centre
        glm::vec3 want;  ///< local position at the end; NaN: follows the finger freely
    };
    // Marks an axis without a fixed result. Zero or any other ordinary number could be a real
    // expectation, and NaN equals nothing, so it is tested with isnan below.
    const float free = std::numeric_limits<float>::quiet_NaN();
    const AxisRange none{};
    const Case cases[] = {
        {"x held to -1..1, y free", {true, -1, 1}, none, none, {600, 400}, {1, free, 0}},
        {"y held to 0..0.5, x free", none, {true, 0, 0.5f}, none, {-500, 700}, {free, 0.5f, 0}},
        {"y held below", none, {true, 0, 0.5f}, none, {0, -700}, {0, 0, 0}},
        {"depth held: the drag keeps its plane anyway",
         none,
         none,
         {true, -0.1f, 0.1f},
         {300, 0},
         {free, 0, 0}},
        {"min above max: max wins", {true, 2, -2}, none, none, {10, 0}, {-2, 0, 0}},
        {"all held to a point", {true, 0, 0}, {true, 0, 0}, {true, 0, 0}, {900, 900}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The limits are local: the tool sits at the parent's origin, 10 m ahead.
        auto& parent = runtime.createObject("Rail");
        // The parent is neither turned nor scaled, so a local displacement equals a world
        // displacement and the two can be compared directly below.
        parent.transform().setPosition({0, 0, 10});
        auto& tool = box("Tool", {0, 0, 10}, true, glm::vec3(1.0f), &parent.transform());
        tool.addComponent<DragTranslate>();
        auto& limit = tool.addComponent<LocalPositionConstraint>();
        limit.x = c.x;
        limit.y = c.y;
        limit.z = c.z;
        step(2);
        const glm::vec2 at = screenOf(tool.transform().position());
        touch(Phase::Began, at);
        // The front face was grabbed: an unlimited drag carries that point at its depth.
        const glm::vec3 grabbed = gestures.finger(0)->landPoint;
        const float depth = camera->worldToScreenPoint(grabbed).z;
        // In steps, as a finger moves; the last one lands where the case says.
        for (int i = 1; i <= 4; ++i) touch(Phase::Moved, at + c.move * (static_cast<float>(i) / 4));
        const glm::vec3 got = tool.transform().localPosition();
        // How far the grabbed point would travel at its own depth. The tool began at local zero,
        // so this is also the local position it would have without limits.
        const glm::vec3 unlimited = camera->screenToWorldPoint(glm::vec3(at + c.move, depth)) -
                                    grabbed;  // the start was the parent's origin
        for (int a = 0; a < 3; ++a) {
            const float want = std::isnan(c.want[a]) ? unlimited[a] : c.want[a];
            EXPECT_NEAR(got[a], want, 1e-4f) << "axis " << a;
        }
        // Coming back, the object leaves the limit where the finger's point comes back in.
        touch(Phase::Moved, at);
        // The expectation is zero passed through each range, not plain zero, because a range need
        // not contain zero: with min 2 and max -2 the tool stays at -2.
        expectNear(tool.transform().localPosition(),
                   {c.x.apply(0.0f), c.y.apply(0.0f), c.z.apply(0.0f)}, 1e-4f,
                   "back under the finger");
        touch(Phase::Ended, at);
        runtime.destroy(parent);
        step();
    }
}

// No finger is involved: the position is set directly, which shows that the constraint works on
// its own and does not depend on a drag.
TEST_F(GestureDrag, AConstraintAlsoHoldsMovesMadeByScriptsUntilSwitchedOff) {
    auto& tool = box("Tool", {0, 0, 10});
    auto& limit = tool.addComponent<LocalPositionConstraint>();
    limit.y = {true, -0.5f, 0.5f};
    step();
    tool.transform().setLocalPosition({3, 2, 10});
    // The position stays out of range until this frame's late update; y then goes from 2 to 0.5
    // while x and z keep the values they were given.
    step();  // late update
    expectNear(tool.transform().localPosition(), {3, 0.5f, 10}, 1e-6f, "clamped in late update");
    limit.setEnabled(false);
    tool.transform().setLocalPosition({3, 2, 10});
    step();
    expectNear(tool.transform().localPosition(), {3, 2, 10}, 1e-6f, "a switched-off limit");
}

// The expected displacement is the finger's share of the screen height times unitsPerScreen, along
// each axis. In the first case 192 / 1920 x 2 gives 0.2 along the camera's right, which is -Z once
// it is turned to +X, and -96 / 1920 x 2 gives -0.1 along Y.
TEST_F(GestureDrag, ManualTranslationMovesByTheFingersDeltaAlongItsAxes) {
    struct Case {
        const char* what;
        ManualTranslate::Space space;
        glm::vec3 axisX, axisY;
        // World units moved when the finger travels one full screen height. Horizontal movement is
        // divided by the height as well, so both directions have the same speed.
        float unitsPerScreen;
        glm::vec3 want;  ///< world displacement for a finger moving (+192, -96) px
    };
    // 1920 px of height: 192 px right is a tenth of a screen, 96 px down a twentieth.
    const Case cases[] = {
        {"camera axes, camera turned to +X",
         ManualTranslate::Space::Camera,
         {1, 0, 0},
         {0, 1, 0},
         2.0f,
         {0, -0.1f, -0.2f}},
        {"world axes into depth",
         ManualTranslate::Space::World,
         {0, 0, 1},
         {1, 0, 0},
         1.0f,
         {-0.05f, 0, 0.1f}},
        {"the parent's axes (turned 90 about Y)",
         ManualTranslate::Space::Local,
         {1, 0, 0},
         {0, 0, 0},
         3.0f,
         {0, 0, -0.3f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        camera->transform().setEulerAngles({0, 90, 0});  // looking along +X
        auto& parent = runtime.createObject("Holder");
        // Turned like the camera, so the parent's X axis points along -Z too: in the third case
        // 0.1 x 3 gives -0.3 in Z. Its axisY is zero, so vertical movement adds nothing.
        parent.transform().setEulerAngles({0, 90, 0});
        auto& tool = box("Needle", {6, 0, 0}, true, glm::vec3(1.0f), &parent.transform());
        auto& move = tool.addComponent<ManualTranslate>();
        move.space = c.space;
        move.axisX = c.axisX;
        move.axisY = c.axisY;
        move.unitsPerScreen = c.unitsPerScreen;
        step(2);
        const glm::vec3 start = tool.transform().position();
        const glm::vec2 at = screenOf(start);
        touch(Phase::Began, at);
        // The way is split into two equal moves with a resting frame between them. The deltas must
        // add up to the whole, and the resting frame must not apply the last one again.
        touch(Phase::Moved, at + glm::vec2(96, -48));
        touch(Phase::Stationary, at + glm::vec2(96, -48));
        touch(Phase::Moved, at + glm::vec2(192, -96));
        expectNear(tool.transform().position() - start, c.want, 1e-5f, "displacement");
        touch(Phase::Ended, at + glm::vec2(192, -96));
        runtime.destroy(parent);
        step();
    }
}

using GestureLanding = GesturesFixture;

// Each case builds its own small scene, touches the middle of the screen and checks who received
// the finger, both by the bindings called and by the trace.
TEST_F(GestureLanding, AFingerLandsOnTheNearestGestureObjectThatNothingSolidHides) {
    struct Case {
        const char* what;
        // Run inside the loop, not when the table is made, so each scene is built only after the
        // previous one was cleared.
        std::function<void()> build;
        const char* lands;  ///< object name, or null for none
    };
    const Case cases[] = {
        {"a collider switched off",
         [this] {
             bindFingers(box("Tool", {0, 0, 10}, false));
         },
         "Tool"},
        {"the nearer of two",
         [this] {
             bindFingers(box("Far", {0, 0, 12}));
             bindFingers(box("Near", {0, 0, 9}, false));
         },
         "Near"},
        {"gestures switched off: the finger passes to the one behind",
         [this] {
             auto& off = box("Off", {0, 0, 8}, false);
             bindFingers(off);
             off.getComponent<FingerDown>()->setEnabled(false);
             off.getComponent<FingerUp>()->setEnabled(false);
             bindFingers(box("Behind", {0, 0, 12}));
         },
         "Behind"},
        {"a solid object in front hides it",
         [this] {
             // It has no gesture components, so it cannot take the finger itself; its solid
             // collider only blocks what lies behind it.
             box("Slime", {0, 0, 6}, true, {3, 3, 1});
             bindFingers(box("Tool", {0, 0, 10}, false));
         },
         nullptr},
        {"a trigger in front does not",
         [this] {
             box("Zone", {0, 0, 6}, true, {3, 3, 1})
                 .getComponent<eng::BoxCollider>()
                 ->setTrigger(true);
             bindFingers(box("Tool", {0, 0, 10}, false));
         },
         "Tool"},
        {"its own child in front is part of it",
         [this] {
             auto& tool = box("Tool", {0, 0, 10}, false);
             bindFingers(tool);
             // Solid and nearer than the tool, as the slime above is, but a child of the gesture
             // object, so the finger counts as landing on the tool.
             box("Tip", {0, 0, 8}, true, {0.3f, 0.3f, 0.3f}, &tool.transform());
         },
         "Tool"},
        {"a gesture object without a collider is not landed on",
         [this] {
             auto& bare = runtime.createObject("Bare");
             bare.transform().setPosition({0, 0, 10});
             bindFingers(bare);
         },
         nullptr},
        {"a box beside the finger is missed",
         [this] {
             bindFingers(box("Aside", {3, 0, 10}, false));
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.build();
        step(2);
        // Emptied after the set-up frames, so only what the touch causes is compared.
        calls.clear();
        events.clear();
        // The camera sits at the origin looking along +Z, so objects at x = y = 0 project here at
        // any depth.
        const glm::vec2 centre{540, 960};
        touch(Phase::Began, centre);
        // Lifted 300 px away on both axes, so the finger up has to go to the object landed on, not
        // to whatever lies under the finger at the end.
        touch(Phase::Ended, centre + glm::vec2(300, 300));
        if (c.lands) {
            const std::string n = c.lands;
            EXPECT_EQ(calls, (Strings{n + ".down", n + ".up"}));
            EXPECT_EQ(ops(), (Strings{"fingerDown /" + n, "fingerUp /" + n}));
        } else {
            EXPECT_TRUE(calls.empty());
            EXPECT_TRUE(events.empty());
        }
        clear();
    }
}

// The same touch is made over different UI. If the UI takes it, neither the tool's bindings nor
// the drag that accepts any finger may react; if not, both must.
TEST_F(GestureLanding, PressesThatBeginOnPressableUiAreNoGestures) {
    struct Case {
        const char* what;
        bool button, interactable, openList;
        bool gesture;
    };
    const Case cases[] = {
        {"a button", true, true, false, false},
        {"a greyed button presses nothing, so the finger reaches the tool", true, false, false,
         true},
        {"a plain image takes no press", false, false, false, true},
        {"a touch that closes an open list", false, false, true, false},
    };
    // Shared by all cases, which is why the loop destroys its own objects one by one: clear()
    // would remove the canvas as well.
    auto& canvas = runtime.createObject("Canvas");
    canvas.addComponent<eng::Canvas>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& tool = box("Tool", {0, 0, 10}, false);
        bindFingers(tool);
        auto& grabAny = box("Handle", {0, 0, 30}, false).addComponent<DragTranslate>();
        // Without the need for a grab, this drag takes up a finger that landed on another object,
        // here the nearer tool. It shows that the UI holds the touch back from such drags too.
        grabAny.requireGrab = false;
        auto& panel = runtime.createObject("Panel", &canvas.transform());
        auto& rect = panel.addComponent<eng::UIRect>();
        rect.anchorMin = rect.anchorMax = {0, 0};
        // For the open list the panel sits away from the finger, so the touch is one made outside
        // the list. In the other cases it lies right under the finger.
        rect.anchoredPosition = c.openList ? glm::vec2{200, 200} : glm::vec2{540, 960};
        rect.sizeDelta = {300, 300};
        panel.addComponent<eng::Image>();
        eng::Button* button = nullptr;
        if (c.button) {
            button = &panel.addComponent<eng::Button>();
            button->interactable = c.interactable;
        }
        if (c.openList) {
            auto& list = panel.addComponent<eng::Dropdown>();
            list.options = {"a", "b"};
            list.setExpanded(true);
        }
        step(2);
        calls.clear();
        events.clear();
        touch(Phase::Began, {540, 960});
        EXPECT_EQ(ui.tookTouch(0), !c.gesture);
        if (button) {
            EXPECT_EQ(button->pressed(), c.interactable);
        }
        touch(Phase::Moved, {700, 1100});
        EXPECT_EQ(grabAny.dragging(), c.gesture) << "a drag that needs no grab";
        touch(Phase::Ended, {700, 1100});
        if (c.gesture) {
            // Only the bindings are compared here, because the handle's drag adds events of its
            // own to the trace.
            EXPECT_EQ(calls, (Strings{"Tool.down", "Tool.up"}));
        } else {
            EXPECT_TRUE(calls.empty());
            // Calling front() on an empty list would be undefined, but the message is built only
            // when the expectation fails, and then there is at least one event.
            EXPECT_TRUE(events.empty()) << ops().front();
        }
        runtime.destroy(tool);
        runtime.destroy(grabAny.gameObject());
        runtime.destroy(panel);
        step();
    }
}

using GestureFingers = GesturesFixture;

TEST_F(GestureFingers, FingerUpComesToTheObjectItWentDownOnWhereverAndHoweverItLifts) {
    struct Case {
        const char* what;
        Phase last;
        glm::vec2 liftAt;
    };
    const Case cases[] = {
        {"lifted over it", Phase::Ended, {540, 960}},
        {"lifted far away", Phase::Ended, {60, 1800}},
        {"cancelled by the system", Phase::Canceled, {900, 300}},
    };
    // Built once and kept for all cases. The drag carries the tool along, so each case first puts
    // it back at the centre.
    auto& tool = box("Tool", {0, 0, 10}, false);
    bindFingers(tool);
    tool.addComponent<DragTranslate>();
    bindFingers(box("Other", {4, 0, 10}, false));
    step(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tool.transform().setPosition({0, 0, 10});
        calls.clear();
        events.clear();
        touch(Phase::Began, {540, 960});
        // Halfway to the lifting point: for (60, 1800) that is (300, 1380). In the first case it
        // equals the landing point, so the finger does not move at all.
        touch(Phase::Moved, (glm::vec2{540, 960} + c.liftAt) * 0.5f);
        touch(c.last, c.liftAt);
        EXPECT_EQ(calls, (Strings{"Tool.down", "Tool.up"}));
        // The drag ends before the finger up is reported. The checks below depend on this order:
        // entry 2 is the drag's end and the last entry is the finger up.
        EXPECT_EQ(ops(), (Strings{"fingerDown /Tool", "dragStart /Tool", "dragEnd /Tool",
                                  "fingerUp /Tool"}));
        EXPECT_EQ(events.back()["cancelled"], c.last == Phase::Canceled);
        EXPECT_EQ(events[2]["reason"], c.last == Phase::Canceled ? "cancelled" : "ended");
        // The lifted finger can still be looked up after the frame that handled its end; one more
        // step drops it.
        EXPECT_EQ(gestures.finger(0)->phase, c.last) << "readable until the next frame";
        step();
        EXPECT_EQ(gestures.finger(0), nullptr);
    }
    // A finger that begins elsewhere and lifts over the tool sends it nothing.
    calls.clear();
    touch(Phase::Began, {100, 100});
    touch(Phase::Ended, {540, 960});
    EXPECT_TRUE(calls.empty());
}

TEST_F(GestureFingers, AnObjectDestroyedUnderTheFingerStillClosesItsFingerDown) {
    auto& tool = box("Tool", {0, 0, 10}, false);
    bindFingers(tool);
    step(2);
    touch(Phase::Began, {540, 960});
    // Destroyed between two frames, with the finger still down and no end phase sent for it.
    runtime.destroy(tool);
    touch(Phase::Moved, {600, 900});
    touch(Phase::Ended, {600, 900});
    // The trace still pairs each down with an up, but the object is null by then. The receiver
    // went with the tool, so no "Tool.up" call follows.
    EXPECT_EQ(ops(), (Strings{"fingerDown /Tool", "fingerUp null"}));
    EXPECT_EQ(calls, (Strings{"Tool.down"}));
}

TEST_F(GestureFingers, ComponentsSwitchOnAndOffUnderAFingerAlreadyDown) {
    // The activities' order: finger down and up first, the drag once the tool is in place.
    auto& tool = box("Cap", {0, 0, 10}, false);
    bindFingers(tool);
    auto& drag = tool.addComponent<DragTranslate>();
    drag.setEnabled(false);
    // Off while the finger lands. FingerDown stays on, so the tool is still a gesture object and
    // the finger is tied to it.
    tool.getComponent<FingerUp>()->setEnabled(false);
    step(2);
    touch(Phase::Began, {540, 960});
    touch(Phase::Moved, {600, 960});
    expectNear(tool.transform().position(), {0, 0, 10}, 0.0f, "no drag while switched off");

    drag.setEnabled(true);
    tool.getComponent<FingerUp>()->setEnabled(true);
    // Taken after the first 60 px were ignored, so the next difference holds a single frame's
    // movement.
    const glm::vec3 before = tool.transform().position();
    touch(Phase::Moved, {660, 960});
    ASSERT_TRUE(drag.dragging()) << "it takes the finger that landed on its object";
    // Only this frame's 60 px count: no jump to where the finger first landed.
    const glm::vec3 sixty =
        camera->screenToWorldPoint({660, 960, 10}) - camera->screenToWorldPoint({600, 960, 10});
    expectNear(tool.transform().position() - before, sixty, 1e-4f, "moved by this frame's move");

    // The end of the drag is expected at once, inside the call: the two checks that follow run
    // without another frame.
    drag.setEnabled(false);
    EXPECT_EQ(events.back()["op"], "dragEnd");
    EXPECT_EQ(events.back()["reason"], "disabled");
    const glm::vec3 held = tool.transform().position();
    touch(Phase::Moved, {800, 1200});
    expectNear(tool.transform().position(), held, 0.0f, "switched off mid-drag: it stays");
    touch(Phase::Ended, {800, 1200});
    EXPECT_EQ(calls, (Strings{"Cap.down", "Cap.up"})) << "finger up switched on in time";
}

TEST_F(GestureFingers, ADragThatNeedsNoGrabFollowsAFingerThatBeganBeforeItWasOn) {
    // A drag handle switched on by a script in the frame the touch began (after the kit ran).
    auto& handle = box("Handle", {0, 0, 10});
    auto& knob = box("knob", {0, 0, 10}, false, glm::vec3(0.2f), &handle.transform());
    // The knob is inactive when the finger lands and its parent has no gesture component, so the
    // finger is tied to no object. The drag can then take it up only because it needs no grab.
    auto& drag = knob.addComponent<DragTranslate>();
    drag.requireGrab = false;
    knob.setActive(false);
    step(2);
    touch(Phase::Began, {540, 960});
    EXPECT_EQ(gestures.finger(0)->landed.get(), nullptr);
    knob.setActive(true);
    touch(Phase::Moved, {540, 1160});
    EXPECT_TRUE(drag.dragging());
    // With no grabbed point to keep, the knob's own origin goes under the finger, at the depth of
    // 10 it already had.
    const glm::vec3 want = camera->screenToWorldPoint({540, 1160, 10});
    expectNear(knob.transform().position(), want, 1e-4f, "under the finger from its first move");
    // Switching the object off while it is dragged must close the drag, so the trace holds one end
    // for its one start. There are no finger events, because the finger landed on nothing.
    knob.setActive(false);
    touch(Phase::Ended, {540, 1160});
    EXPECT_EQ(ops(), (Strings{"dragStart /Handle/knob", "dragEnd /Handle/knob"}));
}

TEST_F(GestureFingers, BindingsThatCannotBeCalledSayWhereAtLoad) {
    auto& tool = runtime.createObject("Tool");
    // Kept inactive while it is put together, so the faulty binding is already in place when the
    // component wakes.
    tool.setActive(false);
    auto& down = tool.addComponent<FingerDown>();
    auto& r = tool.addComponent<GestureReceiver>();
    // The fixture registers only "down" and "up" for the receiver, so this name cannot be
    // resolved.
    down.onFingerDown.addListener(r, "nosuch");
    // Activation alone must report the error: no frame is stepped and no finger touches the tool.
    tool.setActive(true);
    EXPECT_TRUE(logs.containsError("FingerDown /Tool, onFingerDown")) << logs.lines().size();
}

}  // namespace
}  // namespace test
