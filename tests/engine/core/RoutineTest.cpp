// Routines: where their first pass runs, in which frame each wait resumes, and what ends them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "tests/support/CoreFixture.h"

namespace {

using test::Lines;
using test::only;
using test::Probe;

// Probe whose coroutines leave a note at each point the tests watch. A note is recorded behind the
// object's name, so note("walk 0") on object A reads "A.walk 0".
struct Walker : Probe {
    bool walkOnStart = false;

    void start() override {
        // The base hook goes first so that "start" is recorded ahead of the routine's notes.
        // startCoroutine then runs walk up to its first co_await before it returns, which puts
        // "walk 0" before "start returns".
        Probe::start();
        if (walkOnStart) {
            startCoroutine(walk());
            note("start returns");
        }
    }

    eng::Routine walk() {
        note("walk 0");
        co_await eng::nextFrame();
        note("walk 1");
        co_await eng::nextFrame();
        note("walk 2");
    }
    eng::Routine count(int n) {
        for (int i = 0; i < n; ++i) {
            note("count " + std::to_string(i));
            co_await eng::nextFrame();
        }
    }
    // The coroutine holds a reference, not a string, and reads it after the first wait. Whatever
    // text refers to must therefore live until the routine resumes, one frame after the call.
    eng::Routine say(const std::string& text) {
        co_await eng::nextFrame();
        note("say " + text);
    }
    eng::Routine forever() {
        for (;;) {
            note("tick");
            co_await eng::nextFrame();
        }
    }
    bool open = false;
    eng::Routine gate() {
        note("gate waits");
        // The condition captures this and reads the field afresh each time it is asked, so a test
        // can open the gate at any point of a frame.
        co_await eng::waitUntil([this] { return open; });
        note("gate opens");
    }
    /// Waits for a child that runs `frames` frames, then notes it is back.
    eng::Routine parent(int frames) {
        note("parent starts");
        co_await eng::waitFor(count(frames));
        note("parent back");
        co_await eng::nextFrame();
        note("parent done");
    }
    eng::Routine grandparent() {
        // Makes a chain three deep: this waits for parent(1), which waits for count(1). The start
        // notes "parent starts" and "count 0", the next frame "parent back", and the one after
        // that "parent done" and "grandparent back".
        co_await eng::waitFor(parent(1));
        note("grandparent back");
    }
};

/// Notes the frame it resumes in after waiting `s` seconds.
eng::Routine waitThenNote(const eng::Runtime& runtime, double s, long long& resumedIn) {
    // Both references are used after the wait, so the runtime and the counter have to outlive the
    // routine.
    co_await eng::seconds(s);
    resumedIn = runtime.time().frameCount;
}

/// The lines a routine noted: those whose hook begins with one of `prefixes`.
Lines notes(const Lines& lines, std::initializer_list<std::string_view> prefixes) {
    Lines out;
    for (const auto& line : lines) {
        // Takes the text after the last dot: "A.count 1" gives "count 1". Without a dot, rfind
        // returns npos, and npos + 1 wraps to 0, so the whole line is compared.
        const std::string_view hook = std::string_view(line).substr(line.rfind('.') + 1);
        for (std::string_view p : prefixes) {
            // Matching from the start of the hook keeps the prefix "parent" from picking up
            // "grandparent back". The break below adds a line once even if several prefixes fit.
            if (hook.starts_with(p)) {
                out.push_back(line);
                break;
            }
        }
    }
    return out;
}

class Routines : public test::CoreFixture {
  protected:
    Routines() {
        // These names are what startCoroutine finds when given a string. grandparent is not
        // registered, so tests start it by passing the routine object that w.grandparent()
        // returns.
        types.add<Walker, Probe>("Walker")
            .routine("walk", &Walker::walk)
            .routine("count", &Walker::count)
            .routine("say", &Walker::say)
            .routine("forever", &Walker::forever)
            .routine("gate", &Walker::gate)
            .routine("parent", &Walker::parent);
    }
    Walker& walker(std::string name, eng::Transform* parent = nullptr) {
        return runtime.createObject(std::move(name), parent).addComponent<Walker>();
    }
    static Lines frameHooks(const Lines& lines) {
        return only(lines, {"start", "update", "lateUpdate", "returns", "0", "1", "2"});
    }
};

TEST_F(Routines, FirstPassRunsInsideStartAndEachNextFrameResumesAfterUpdate) {
    walker("A").walkOnStart = true;
    record.clear();
    EXPECT_EQ(only(frame(), {"start", "update", "lateUpdate", "walk 0", "start returns"}),
              (Lines{"A.start", "A.walk 0", "A.start returns", "A.update", "A.lateUpdate"}));
    EXPECT_EQ(only(frame(), {"update", "lateUpdate", "walk 1"}),
              (Lines{"A.update", "A.walk 1", "A.lateUpdate"}));
    EXPECT_EQ(only(frame(), {"update", "lateUpdate", "walk 2"}),
              (Lines{"A.update", "A.walk 2", "A.lateUpdate"}));
    // walk ran off its end in the third frame, so a fourth frame brings the usual hooks and no
    // walk note.
    EXPECT_EQ(only(frame(), {"update", "lateUpdate", "walk 0", "walk 1", "walk 2"}),
              (Lines{"A.update", "A.lateUpdate"}));
}

TEST_F(Routines, SecondsResumeInTheFrameTheScaledWaitRunsOut) {
    struct Case {
        float dt;
        double seconds;
        float timeScale;
        long long framesLater;
    };
    // Frames expected are the wait divided by the scaled step: 1.0 s at 1/60 s takes 60 frames,
    // and at half speed each step counts 1/120 s, hence 120. As floats, 0.1, 1/30 and 1/60 all lie
    // slightly above their true values, so whole counts of them, summed exactly, reach the wait
    // instead of falling just short.
    const Case cases[] = {
        {1.0f / 60, 1.0, 1.0f, 60},  {0.1f, 0.5, 1.0f, 5}, {1.0f / 30, 2.0, 1.0f, 60},
        {0.1f, 0.05, 1.0f, 1},       {0.1f, 0.0, 1.0f, 1},  // at least one frame
        {1.0f / 60, 1.0, 0.5f, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "dt " << c.dt << " wait " << c.seconds << " scale " << c.timeScale);
        // A new runtime for each case starts the frame count afresh and keeps one case's time
        // scale out of the next. The type registry is shared.
        eng::Runtime rt(types);
        rt.time().timeScale = c.timeScale;
        Probe& p = rt.createObject("p").addComponent<Probe>();
        long long startedIn = -1, resumedIn = -1;
        p.whenUpdate = [&](Probe& self) {
            // Starts the routine once, from the update of frame 3. The routine phase of that same
            // frame follows, so a zero wait that resumed there would give a difference of 0
            // instead of 1.
            if (rt.time().frameCount != 3) return;
            startedIn = rt.time().frameCount;
            self.startCoroutine(waitThenNote(rt, c.seconds, resumedIn));
        };
        // The cap lies well above the longest case, 120 frames after frame 3. A wait that never
        // ends leaves resumedIn at -1, so the comparison fails instead of the loop hanging.
        for (int i = 0; i < 200 && resumedIn < 0; ++i) rt.step(c.dt);
        EXPECT_EQ(resumedIn - startedIn, c.framesLater);
    }
}

TEST_F(Routines, RoutineEndsForGoodWhenItsObjectGoesAway) {
    enum class End { DestroyObject, DestroyScript, Deactivate, DeactivateParent };
    const End ends[] = {End::DestroyObject, End::DestroyScript, End::Deactivate,
                        End::DeactivateParent};
    for (End end : ends) {
        SCOPED_TRACE(static_cast<int>(end));
        eng::GameObject& parent = runtime.createObject("P");
        Walker& w = walker("A", &parent.transform());
        // In the destroy cases w refers to something that goes away during the round, so the
        // object is followed through a Ref that can be tested afterwards.
        eng::Ref<eng::GameObject> object(w.gameObject());
        step();
        const eng::RoutineId id = w.startCoroutine("forever");
        ASSERT_NE(id, 0u);
        // The start already noted a tick in its first pass; the one expected here comes from the
        // resume in this frame.
        EXPECT_EQ(only(frame(), {"tick"}), Lines{"A.tick"});

        switch (end) {
            case End::DestroyObject:
                runtime.destroy(w.gameObject());
                break;
            case End::DestroyScript:
                runtime.destroy(w);
                break;
            case End::Deactivate:
                w.gameObject().setActive(false);
                break;
            case End::DeactivateParent:
                parent.setActive(false);
                break;
        }
        // A destroy lands at the end of the frame, so one more tick may fall before it.
        frame();
        EXPECT_EQ(only(frame(), {"tick"}), Lines{});
        EXPECT_FALSE(runtime.isRoutineRunning(id));

        // Switches back on whatever is left, so a routine that was merely paused would tick again
        // in the three frames below. The Ref is tested because the object is gone in the
        // DestroyObject case.
        if (object) object->setActive(true);
        parent.setActive(true);
        step(3);
        EXPECT_EQ(only(record.take(), {"tick"}), Lines{}) << "resumed on reactivation";
        // Removing the parent takes the rest of the tree with it, so the next way of ending starts
        // from a new P and A.
        runtime.destroy(parent);
        step();
    }
}

TEST_F(Routines, DeactivationStopsTheRoutineInThatVeryFrame) {
    Walker& w = walker("A");
    step();
    w.startCoroutine(w.forever());
    // The update hook runs before the routine phase of the same frame. The tick due in that phase
    // must already be cancelled, not merely the ones in later frames.
    w.whenUpdate = [](Probe& self) { self.gameObject().setActive(false); };
    EXPECT_EQ(only(frame(), {"tick"}), Lines{});
}

TEST_F(Routines, StartedByNameWithAnArgument) {
    Walker& w = walker("A");
    step();
    record.clear();
    // count(3) notes 0 inside this call and 1 and 2 in the next two frames. The argument is
    // matched to the parameter by the registered method, not by the caller.
    EXPECT_NE(w.startCoroutine("count", 3), 0u);
    EXPECT_EQ(record.take(), Lines{"A.count 0"});
    EXPECT_EQ(only(frame(), {"count 1", "count 2"}), Lines{"A.count 1"});
    EXPECT_EQ(only(frame(), {"count 1", "count 2"}), Lines{"A.count 2"});

    // Calling a registered routine as a method starts it too: its first pass has run by the time
    // callMethod returns.
    EXPECT_TRUE(runtime.callMethod(w, "count", 1));
    EXPECT_EQ(record.take(), Lines{"A.count 0"});
}

// In a child process: reading a dead argument tends to crash rather than merely fail.
TEST_F(Routines, ArgumentTakenByReferenceOutlivesTheCallThatStartedTheRoutine) {
    Walker& w = walker("A");
    step();
    record.clear();
    {
        const std::string text = "a line long enough to live on the heap, not inline";
        // say is suspended at its first wait when text is destroyed at the closing brace, and
        // reads the reference in the step below. The test holds only if starting by name keeps the
        // argument alive along with the routine.
        w.startCoroutine("say", text);
    }
    step();
    EXPECT_EQ(only(record.take(), {"say a line long enough to live on the heap, not inline"}),
              Lines{"A.say a line long enough to live on the heap, not inline"});
}

TEST_F(Routines, StartingByNameRefusesUnknownNamesWrongArgumentsAndInactiveOwners) {
    Walker& w = walker("A");
    step();
    EXPECT_EQ(w.startCoroutine("fly"), 0u);
    EXPECT_TRUE(logs.containsError("fly"));
    EXPECT_EQ(w.startCoroutine("ping"), 0u) << "a plain method is not a routine";
    // A string cannot stand in for the int that count takes, so the start is refused with 0 and
    // the log names the routine.
    EXPECT_EQ(w.startCoroutine("count", "three"), 0u);
    EXPECT_TRUE(logs.containsError("count"));

    logs.clear();
    w.gameObject().setActive(false);
    // Calling w.forever() builds the routine without running its body; the first pass belongs to
    // startCoroutine. That is why a refused start leaves no tick in the record.
    EXPECT_EQ(w.startCoroutine(w.forever()), 0u);
    EXPECT_EQ(w.startCoroutine("forever"), 0u);
    EXPECT_TRUE(logs.containsError("inactive"));
    // The record has not been emptied since the test began, so this covers the refused "count"
    // call as well as the two starts on the inactive object.
    EXPECT_EQ(only(record.take(), {"tick", "count 0"}), Lines{});
}

TEST_F(Routines, StopRoutineByIdByNameOrAll) {
    enum class Stop { ById, ByName, All };
    for (Stop how : {Stop::ById, Stop::ByName, Stop::All}) {
        SCOPED_TRACE(static_cast<int>(how));
        Walker& w = walker("A");
        step();
        const eng::RoutineId id = w.startCoroutine("forever");
        EXPECT_TRUE(runtime.isRoutineRunning(id));
        switch (how) {
            case Stop::ById:
                w.stopCoroutine(id);
                break;
            case Stop::ByName:
                w.stopCoroutine("forever");
                break;
            case Stop::All:
                w.stopAllCoroutines();
                break;
        }
        // Stopping takes effect within the call. The frame below then confirms that nothing was
        // left queued to resume.
        EXPECT_FALSE(runtime.isRoutineRunning(id));
        EXPECT_EQ(only(frame(), {"tick"}), Lines{});
        runtime.destroy(w.gameObject());
        step();
    }
}

TEST_F(Routines, StoppingOneRoutineLeavesTheOthers) {
    Walker& w = walker("A");
    step();
    const eng::RoutineId forever = w.startCoroutine(w.forever());
    w.startCoroutine("count", 5);
    w.stopCoroutine(forever);
    record.clear();
    // count noted 0 when it started, before the record was cleared, so its next note is 1. The
    // absent tick shows that the stop hit one routine and not its owner's whole set.
    EXPECT_EQ(only(frame(), {"tick", "count 1"}), Lines{"A.count 1"});
}

TEST_F(Routines, RoutineThatEndsInItsFirstPassHasAnIdButIsNotRunning) {
    Walker& w = walker("A");
    step();
    // With 0 the loop body is skipped, no co_await is reached, and the routine ends inside the
    // start. The nonzero id still sets this apart from a refused start, which gives 0.
    const eng::RoutineId id = w.startCoroutine("count", 0);
    EXPECT_NE(id, 0u);
    EXPECT_FALSE(runtime.isRoutineRunning(id));
}

TEST_F(Routines, WaitUntilResumesInTheFirstRoutinePhaseWhereTheConditionHolds) {
    Walker& w = walker("A");
    step();
    w.open = true;  // holds already: still a frame later, never in the same pass
    record.clear();
    w.startCoroutine("gate");
    EXPECT_EQ(record.take(), Lines{"A.gate waits"});
    EXPECT_EQ(only(frame(), {"gate opens", "update", "lateUpdate"}),
              (Lines{"A.update", "A.gate opens", "A.lateUpdate"}));

    w.open = false;
    w.startCoroutine("gate");
    step(5);
    EXPECT_EQ(only(record.take(), {"gate opens"}), Lines{});
    // The hook receives a Probe&, and the downcast holds because it is set on a Walker. Update
    // precedes the routine phase, so the gate opens in the frame that sets the field.
    w.whenUpdate = [](Probe& self) { static_cast<Walker&>(self).open = true; };
    EXPECT_EQ(only(frame(), {"gate opens", "update"}), (Lines{"A.update", "A.gate opens"}))
        << "set in update, seen in that frame's routine phase";
}

TEST_F(Routines, WaitUntilAskedNoMoreOnceTheRoutineEndsAndAThrowingConditionEndsIt) {
    Walker& w = walker("A");
    step();
    int asked = 0;
    // The captures live in the closure, not in the coroutine, so waiter must stay in scope as long
    // as the routine may resume. A temporary lambda called in place would leave them dangling.
    auto waiter = [&]() -> eng::Routine {
        co_await eng::waitUntil([&] {
            ++asked;
            if (asked == 3) throw std::runtime_error("sensor gone");
            return false;
        });
    };
    const eng::RoutineId id = w.startCoroutine(waiter());
    step(5);
    // Five steps leave room for further asks after the throw on the third. The count staying at 3
    // shows that the ended routine's condition is dropped.
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(runtime.isRoutineRunning(id));
    EXPECT_TRUE(logs.containsError("sensor gone"));
}

TEST_F(Routines, AParentWaitsForItsChildAndGoesOnRightAfterItsLastStep) {
    struct Case {
        int childFrames;
        std::vector<Lines> frames;  // what each frame after the start notes
    };
    // With 2, the start notes "parent starts" and "count 0", and frame 1 notes "count 1". In frame
    // 2 the child's loop runs out and the parent goes on in that same frame; its own wait puts
    // "parent done" in frame 3.
    const Case cases[] = {
        // A child that ends in its first pass is a plain call: the parent goes on at once.
        {0, {{"A.parent done"}}},
        {2, {{"A.count 1"}, {"A.parent back"}, {"A.parent done"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.childFrames);
        Walker& w = walker("A");
        step();
        record.clear();
        w.startCoroutine("parent", c.childFrames);
        const Lines first = notes(record.take(), {"parent", "count"});
        EXPECT_EQ(first.front(), "A.parent starts");
        EXPECT_EQ(first.back(), c.childFrames == 0 ? "A.parent back" : "A.count 0");
        for (const Lines& want : c.frames) {
            EXPECT_EQ(notes(frame(), {"parent", "count"}), want);
        }
        EXPECT_EQ(notes(frame(), {"parent", "count"}), Lines{});
        runtime.destroy(w.gameObject());
        step();
    }
}

TEST_F(Routines, StoppingAParentStopsTheChildrenItWaitsFor) {
    Walker& w = walker("A");
    step();
    const eng::RoutineId outer = w.startCoroutine(w.grandparent());
    EXPECT_EQ(notes(frame(), {"count", "parent", "grandparent"}), Lines{"A.parent back"});
    w.stopCoroutine(outer);
    // Without the stop, this frame would note "parent done" and "grandparent back".
    EXPECT_EQ(notes(frame(), {"count", "parent", "grandparent"}), Lines{}) << "all three stopped";

    // Deactivation ends the whole chain too; a fresh chain after it runs to its end.
    const eng::RoutineId again = w.startCoroutine(w.grandparent());
    w.gameObject().setActive(false);
    step();
    EXPECT_FALSE(runtime.isRoutineRunning(again));
    w.gameObject().setActive(true);
    w.startCoroutine(w.grandparent());
    step(3);
    // A whole chain needs two frames after its start, so three steps are enough. A single line
    // also shows that the chain cut off by the deactivation did not pick up again.
    EXPECT_EQ(notes(record.take(), {"grandparent"}), Lines{"A.grandparent back"});
}

}  // namespace
