// The order of lifecycle hooks across frames, and how active and enabled flags gate them.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "tests/support/CoreFixture.h"

namespace {

using test::Lines;
using test::linesOf;
using test::only;
using test::Probe;

class Lifecycle : public test::CoreFixture {};

TEST_F(Lifecycle, CreationRunsAwakeAndOnEnableThenStartPrecedesTheFirstUpdate) {
    probe("A");
    probe("B");
    EXPECT_EQ(record.take(), (Lines{"A.awake", "A.onEnable", "B.awake", "B.onEnable"}));

    // A frame lasts 1/60 s, about 0.0167 s, which is short of the 0.02 s fixed step, so this first
    // one has no fixedUpdate. Hooks run phase by phase: both starts come before either update, and
    // both updates before either lateUpdate.
    EXPECT_EQ(frame(), (Lines{"A.start", "B.start", "A.update", "B.update", "A.lateUpdate",
                              "B.lateUpdate"}));
    // 2/60 s have passed: the first fixed step falls here, before update.
    EXPECT_EQ(frame(), (Lines{"A.fixedUpdate", "B.fixedUpdate", "A.update", "B.update",
                              "A.lateUpdate", "B.lateUpdate"}));
}

TEST_F(Lifecycle, ObjectMadeDuringUpdateStartsInTheNextFrameAndMissesThisUpdate) {
    Probe& maker = probe("A");
    maker.whenUpdate = [this](Probe&) {
        // The hook runs in later frames too, so the frame number keeps it from making a second B.
        // The step() below is frame 1, which lets A start before the frame under test.
        if (frameCount() == 2) probe("B");
    };
    step();

    // B wakes inside A's update, as creation runs awake at once, but its start waits, and without
    // a start it gets no lateUpdate in this frame either.
    EXPECT_EQ(only(frame(), {"awake", "onEnable", "start", "update", "lateUpdate"}),
              (Lines{"A.update", "B.awake", "B.onEnable", "A.lateUpdate"}));
    EXPECT_EQ(only(frame(), {"start", "update", "lateUpdate"}),
              (Lines{"B.start", "A.update", "B.update", "A.lateUpdate", "B.lateUpdate"}));
}

TEST_F(Lifecycle, DisabledScriptGetsNoStartNorUpdateUntilEnabled) {
    // B walks first, so A is still ahead in the update walk of the frame B enables it in.
    Probe& b = probe("B");
    Probe& a = probe("A");
    a.setEnabled(false);
    EXPECT_EQ(linesOf("A", record.take()), (Lines{"A.awake", "A.onEnable", "A.onDisable"}));

    for (int i = 0; i < 3; ++i) EXPECT_EQ(linesOf("A", frame()), Lines{});

    // A is enabled while the update walk has yet to reach it. It still gets no update or
    // lateUpdate in this frame, because a script is not updated before its start.
    b.whenUpdate = [&a](Probe&) { a.setEnabled(true); };
    EXPECT_EQ(linesOf("A", frame()), Lines{"A.onEnable"});
    b.whenUpdate = nullptr;
    EXPECT_EQ(only(linesOf("A", frame()), {"start", "update", "lateUpdate"}),
              (Lines{"A.start", "A.update", "A.lateUpdate"}));
    EXPECT_TRUE(a.started());
}

TEST_F(Lifecycle, FixedUpdateRunsOnlyWholeStepsOfTwentyMilliseconds) {
    struct Case {
        float dt;
        int frames;  // one simulated second
        int fewestPerFrame, mostPerFrame;
    };
    // Each case covers one second, so 1 / 0.02 gives 50 steps whatever the frame length. At 0.04 s
    // a frame holds 2 steps, 25 * 2 = 50; at 0.01 s two frames share one step, 100 / 2 = 50.
    const Case cases[] = {
        {1.0f / 60, 60, 0, 1},
        {0.01f, 100, 0, 1},
        {0.04f, 25, 2, 2},
        {0.1f, 10, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dt " << c.dt);
        eng::Runtime rt(types);
        Probe& p = rt.createObject("p").addComponent<Probe>();
        int steps = 0;
        p.whenFixedUpdate = [&steps](Probe&) { ++steps; };
        rt.step(c.dt);  // the first frame starts the probe

        int total = 0;
        for (int i = 0; i < c.frames; ++i) {
            // Counted afresh per frame, which also drops any step of the first frame. The time
            // that frame left over, less than 0.02 s, does not change the total of 50.
            steps = 0;
            rt.step(c.dt);
            EXPECT_GE(steps, c.fewestPerFrame) << "frame " << rt.time().frameCount;
            EXPECT_LE(steps, c.mostPerFrame) << "frame " << rt.time().frameCount;
            total += steps;
        }
        EXPECT_EQ(total, 50);
    }
}

TEST_F(Lifecycle, DestroyWaitsForTheEndOfTheFrameAndTakesTheChildren) {
    Probe& killer = probe("K");
    Probe& parent = probe("P");
    Probe& child = probe("C", &parent.transform());
    // The references are taken while the objects live and turn false once they are gone, so the
    // test can ask without touching a destroyed object.
    eng::Ref<eng::GameObject> parentRef(parent.gameObject());
    eng::Ref<eng::GameObject> childRef(child.gameObject());
    eng::Ref<Probe> childScript(child);
    step();

    killer.whenUpdate = [&](Probe&) {
        runtime.destroy(parent.gameObject());
        EXPECT_TRUE(parentRef) << "gone before the end of the frame";
    };
    // P and C finish the frame with update and lateUpdate. The destruction then goes through the
    // tree twice, parent before child: both onDisable calls first, then both onDestroy calls.
    EXPECT_EQ(only(frame(), {"update", "lateUpdate", "onDisable", "onDestroy"}),
              (Lines{"K.update", "P.update", "C.update", "K.lateUpdate", "P.lateUpdate",
                     "C.lateUpdate", "P.onDisable", "C.onDisable", "P.onDestroy", "C.onDestroy"}));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(childScript);
    EXPECT_EQ(runtime.find("P", true), nullptr);
    EXPECT_EQ(runtime.find("C", true), nullptr);

    // The hook holds a reference to parent, which no longer exists, so it has to go before K
    // updates again.
    killer.whenUpdate = nullptr;
    EXPECT_EQ(only(frame(), {"update", "lateUpdate"}), (Lines{"K.update", "K.lateUpdate"}));
}

TEST_F(Lifecycle, DestroyingAScriptKeepsItsObject) {
    Probe& p = probe("A");
    step();
    eng::Ref<Probe> script(p);
    p.whenUpdate = [this](Probe& self) { runtime.destroy(self); };
    EXPECT_EQ(only(frame(), {"update", "lateUpdate", "onDisable", "onDestroy"}),
              (Lines{"A.update", "A.lateUpdate", "A.onDisable", "A.onDestroy"}));
    EXPECT_FALSE(script);
    eng::GameObject* object = runtime.find("A");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->getComponent<Probe>(), nullptr);
    EXPECT_EQ(frame(), Lines{});
}

TEST_F(Lifecycle, DestroyAfterADelayLandsAtTheEndOfTheFrameThatReachesIt) {
    struct Case {
        float delay;
        long long framesLater;  // 0: the frame it was asked in
    };
    for (const Case c : {Case{0.5f, 30}, Case{1.0f / 60, 1}, Case{0.0f, 0}, Case{-1.0f, 0}}) {
        SCOPED_TRACE(c.delay);
        Probe& p = probe("A");
        Probe& script = probe("B");
        step();
        eng::Ref<eng::GameObject> object(p.gameObject());
        eng::Ref<Probe> component(script);
        // The next step runs this frame, and the delay is counted from it: 0.5 s at 1/60 s a frame
        // is 30 frames later.
        const long long asked = frameCount() + 1;
        p.whenUpdate = [&, asked](Probe& self) {
            if (frameCount() != asked) return;
            runtime.destroy(self.gameObject(), c.delay);
            runtime.destroy(script, c.delay);
        };
        long long gone = -1;
        // The longest case needs 31 steps, so 40 leave room. An object that never goes ends the
        // loop with gone at -1, which fails the comparison.
        for (int i = 0; i < 40 && gone < 0; ++i) {
            step();
            if (!object) gone = frameCount();
        }
        EXPECT_EQ(gone - asked, c.framesLater);
        EXPECT_FALSE(component) << "a component goes after its delay too";
        // Only B's script was destroyed, so its object is cleared here, before the next case makes
        // another B.
        runtime.destroy(*runtime.find("B"));
        step();
    }
}

// ---- active flags ----

TEST_F(Lifecycle, DeactivatingAParentDisablesEveryEnabledScriptBelowItParentsFirst) {
    //  P ── C1 ── G
    //    ├─ C2   (inactive itself)
    //    ├─ C3   (script disabled)
    //    └─ C4
    Probe& p = probe("P");
    Probe& c1 = probe("C1", &p.transform());
    probe("G", &c1.transform());
    probe("C2", &p.transform()).gameObject().setActive(false);
    probe("C3", &p.transform()).setEnabled(false);
    probe("C4", &p.transform());
    step();
    record.clear();

    p.gameObject().setActive(false);
    // The walk goes down one branch before the next, so G comes before C4. C2 and C3 are silent
    // because their scripts were already off.
    EXPECT_EQ(record.take(), (Lines{"P.onDisable", "C1.onDisable", "G.onDisable", "C4.onDisable"}));
    EXPECT_TRUE(c1.gameObject().activeSelf());
    EXPECT_FALSE(c1.gameObject().activeInHierarchy());
    EXPECT_EQ(frame(), Lines{});

    // The children's own flags were not touched, so C2 stays inactive and C3 disabled, and the
    // others come back in the same order with no second awake or start.
    p.gameObject().setActive(true);
    EXPECT_EQ(record.take(), (Lines{"P.onEnable", "C1.onEnable", "G.onEnable", "C4.onEnable"}));
    EXPECT_EQ(only(frame(), {"start", "update"}),
              (Lines{"P.update", "C1.update", "G.update", "C4.update"}));
}

TEST_F(Lifecycle, AwakeOnAnInactiveObjectWaitsForActivationAndRunsOnce) {
    eng::GameObject& parent = runtime.createObject("P");
    parent.setActive(false);
    parent.addComponent<Probe>();
    probe("C", &parent.transform());
    step(3);
    EXPECT_EQ(record.take(), Lines{});

    parent.setActive(true);
    EXPECT_EQ(record.take(), (Lines{"P.awake", "P.onEnable", "C.awake", "C.onEnable"}));
    EXPECT_EQ(only(frame(), {"start"}), (Lines{"P.start", "C.start"}));

    parent.setActive(false);
    parent.setActive(true);
    step();
    EXPECT_EQ(only(record.take(), {"awake", "start"}), Lines{});
}

TEST_F(Lifecycle, ActiveInHierarchyNeedsTheObjectAndEveryAncestorActive) {
    struct Case {
        bool root, middle, leaf;
        bool leafInHierarchy;
    };
    const Case cases[] = {
        {true, true, true, true},   {false, true, true, false},   {true, false, true, false},
        {true, true, false, false}, {false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.root << c.middle << c.leaf);
        eng::GameObject& root = runtime.createObject("root");
        eng::GameObject& middle = runtime.createObject("middle", &root.transform());
        eng::GameObject& leaf = runtime.createObject("leaf", &middle.transform());
        // Middle is set last, when root may already be inactive, so the case false, true, true
        // also shows that setting a child active does not override its ancestor.
        leaf.setActive(c.leaf);
        root.setActive(c.root);
        middle.setActive(c.middle);
        EXPECT_EQ(leaf.activeSelf(), c.leaf);
        EXPECT_EQ(leaf.activeInHierarchy(), c.leafInHierarchy);
        EXPECT_EQ(middle.activeInHierarchy(), c.root && c.middle);
        runtime.destroy(root);
        step();
    }
}

TEST_F(Lifecycle, ObjectDeactivatedDuringTheUpdateWalkIsNotUpdatedLater) {
    Probe& b = probe("B");
    Probe& a = probe("A");
    step();
    // A is behind B in the walk, so it is switched off before its turn: onDisable comes at once,
    // and neither update nor lateUpdate follows.
    b.whenUpdate = [&a](Probe&) { a.gameObject().setActive(false); };
    EXPECT_EQ(only(frame(), {"update", "lateUpdate", "onDisable"}),
              (Lines{"B.update", "A.onDisable", "B.lateUpdate"}));
}

}  // namespace
