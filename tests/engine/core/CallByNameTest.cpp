// Calls by name: delayed and repeating calls, cancelling them, messages to every script of an
// object, and refusals (unknown names, arguments that do not fit) that log instead of calling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "tests/support/CoreFixture.h"

namespace {

using test::Chime;
using test::Lines;
using test::only;
using test::Probe;

// Checks calls made by method name: delayed and repeating ones that fire as frames are stepped,
// and direct ones through sendMessage and callMethod. Probe scripts write a line such as "A.ping"
// to a shared record when a method runs, and refused calls leave an error in the logs. A test
// schedules or sends, steps the frames and compares the record, the logs and isInvoking. Record
// and logs keep growing until taken or cleared, so tests empty them before the part they judge.
class CallByName : public test::CoreFixture {
  protected:
    /// The frames, counted from now, in which `line` was recorded, over `frames` frames.
    std::vector<int> framesWith(const std::string& line, int frames, float dt) {
        std::vector<int> out;
        for (int i = 1; i <= frames; ++i) {
            for (const auto& l : frame(dt)) {
                // A line recorded twice in one frame adds that frame twice, so a double call shows
                // up in the result.
                if (l == line) out.push_back(i);
            }
        }
        return out;
    }
};

TEST_F(CallByName, InvokeFiresInTheFrameItsDelayRunsOut) {
    struct Case {
        float dt, delay;
        int frame;
    };
    // A call fires in the first frame whose end reaches the delay: 0.05 s at 0.1 s a frame gives
    // frame 1, and 0.3 s at 0.02 gives frame 15. A delay of zero still waits for the next frame.
    // Sums of 1/60 are not exact, yet one second must give 60 and not 61.
    const Case cases[] = {
        {1.0f / 60, 1.0f, 60}, {0.1f, 0.5f, 5},      {0.1f, 0.05f, 1},
        {0.1f, 0.0f, 1},       {1.0f / 60, 0.1f, 6}, {0.02f, 0.3f, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dt " << c.dt << " delay " << c.delay);
        Probe& p = probe("A");
        // Some frames pass first, so a delay counted from the start of the run instead of from the
        // call would fire too early.
        step(3, c.dt);
        p.invoke("ping", c.delay);
        EXPECT_TRUE(p.isInvoking("ping"));
        // 70 frames go beyond the latest expected one, 60, so the exact comparison also shows that
        // the call does not come twice.
        EXPECT_EQ(framesWith("A.ping", 70, c.dt), std::vector<int>{c.frame});
        EXPECT_FALSE(p.isInvoking("ping"));
        // The next case makes another probe named A, whose lines could not be told from those of
        // this one.
        runtime.destroy(p.gameObject());
        step();
    }
}

TEST_F(CallByName, InvokeRepeatingFiresAfterItsDelayThenEveryInterval) {
    struct Case {
        float dt, delay, interval;
        std::vector<int> frames;
    };
    // Calls are due at the delay plus whole intervals: 0.3, 0.5, 0.7 and 0.9 s give frames 3, 5, 7
    // and 9. With no delay the first call is due at 0 but comes in frame 1, and the second is due
    // at 0.5 s, so in frame 5 and not 6.
    const Case cases[] = {
        {0.1f, 0.3f, 0.2f, {3, 5, 7, 9}},
        {0.1f, 0.0f, 0.5f, {1, 5}},  // the schedule, not the late first call, sets the beat
        {1.0f / 60, 0.5f, 1.0f, {30, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay << " interval " << c.interval);
        Probe& p = probe("A");
        step(1, c.dt);
        p.invokeRepeating("ping", c.delay, c.interval);
        // Counting ends with the last expected call, because the repetition itself goes on, as the
        // check after it confirms.
        const int frames = c.frames.back();
        EXPECT_EQ(framesWith("A.ping", frames, c.dt), c.frames);
        EXPECT_TRUE(p.isInvoking("ping"));
        runtime.destroy(p.gameObject());
        step();
    }
}

TEST_F(CallByName, CancelInvokeStopsEveryPendingCallOfThatNameOnly) {
    Probe& p = probe("A");
    Probe& other = probe("B");
    step(1, 0.1f);
    p.invokeRepeating("ping", 0.1f, 0.1f);
    p.invoke("ping", 0.3f);
    p.invoke("ping", 0.5f);
    p.invoke("pong", 0.4f);
    other.invoke("ping", 0.2f);
    step(1, 0.1f);

    p.cancelInvoke("ping");
    EXPECT_FALSE(p.isInvoking("ping"));
    EXPECT_TRUE(p.isInvoking("pong"));
    EXPECT_TRUE(p.isInvoking());
    EXPECT_TRUE(other.isInvoking("ping"));
    // The repeating call may already have fired in the frame before the cancel, so its lines are
    // dropped here.
    record.clear();
    step(10, 0.1f);
    // B's ping is due before A's pong, and the order is compared too. One second of frames covers
    // every delay used above.
    EXPECT_EQ(only(record.take(), {"ping", "pong"}), (Lines{"B.ping", "A.pong"}));
    EXPECT_FALSE(p.isInvoking());
}

TEST_F(CallByName, RepeatingCallMayCancelItselfFromInsideTheCall) {
    Probe& p = probe("A");
    int calls = 0;
    // The third call cancels the repetition while it is still being carried out. The 20 frames
    // leave room for many more calls if that did not work.
    p.whenPing = [&calls](Probe& self) {
        if (++calls == 3) self.cancelInvoke("ping");
    };
    p.invokeRepeating("ping", 0.1f, 0.1f);
    step(20, 0.1f);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(p.isInvoking("ping"));
}

TEST_F(CallByName, InvokingAnUnknownMethodLogsAndSchedulesNothing) {
    Probe& p = probe("A");
    p.invoke("explode", 0.1f);
    EXPECT_TRUE(logs.containsError("explode"));
    logs.clear();
    p.invokeRepeating("explode", 0.1f, 0.1f);
    EXPECT_TRUE(logs.containsError("explode"));
    EXPECT_FALSE(p.isInvoking("explode"));
    EXPECT_FALSE(p.isInvoking());
    logs.clear();
    step(20, 0.1f);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(logs.lines().empty()) << logs.lines().front().text;
}

TEST_F(CallByName, PendingCallsOfADestroyedOwnerNeverFire) {
    Probe& doomed = probe("A");
    eng::GameObject& host = runtime.createObject("H");
    Probe& removed = host.addComponent<Probe>();
    step(1, 0.1f);
    doomed.invoke("ping", 0.3f);
    doomed.invokeRepeating("pong", 0.1f, 0.1f);
    removed.invoke("ping", 0.3f);
    // Two ways to lose the owner: the first destroys the whole object, the second only the script
    // while its object H lives on.
    runtime.destroy(doomed.gameObject());
    runtime.destroy(removed);
    step(1, 0.1f);

    // New scripts may take over the freed handle slots; the old calls must not reach them.
    Probe& heir = probe("A");
    host.addComponent<Probe>();
    record.clear();
    step(10, 0.1f);
    EXPECT_EQ(only(record.take(), {"ping", "pong"}), Lines{});
    EXPECT_FALSE(heir.isInvoking());
}

TEST_F(CallByName, SendMessageReachesEveryScriptOfTheObjectThatHasTheMethod) {
    eng::GameObject& o = runtime.createObject("A");
    o.addComponent<Probe>();
    o.addComponent<Chime>();
    // The child has a fitting script as well, but no line of its own is expected below: a message
    // stays with the object it is sent to.
    eng::GameObject& child = runtime.createObject("child", &o.transform());
    child.addComponent<Probe>();
    record.clear();

    runtime.sendMessage(o, "ping");
    runtime.sendMessage(o, "take", 4);
    EXPECT_EQ(record.take(), (Lines{"A.ping", "A:Chime.ping", "A.take 4", "A:Chime.take 4"}));
    EXPECT_TRUE(logs.lines().empty());

    runtime.sendMessage(o, "explode");
    EXPECT_TRUE(logs.containsError("explode"));
    logs.clear();
    // An object without scripts is treated like one whose scripts lack the method: an error is
    // logged.
    runtime.sendMessage(runtime.createObject("bare"), "ping");
    EXPECT_TRUE(logs.containsError("ping"));
    EXPECT_EQ(record.take(), Lines{});
}

TEST_F(CallByName, CallMethodCallsOnlyWhenTheArgumentFits) {
    struct Case {
        const char* method;
        eng::Value arg;
        const char* line;  // null: refused with an error line
    };
    // An empty value stands for no argument, which fits ping but not take. An int may widen to a
    // float, but 2.5 is not cut down to fit an int, and text and numbers are not turned into each
    // other.
    const Case cases[] = {
        {"ping", {}, "A.ping"},
        {"take", 7, "A.take 7"},
        {"take", 2.5f, nullptr},
        {"take", "seven", nullptr},
        {"take", {}, nullptr},
        {"setSpeed", 3, "A.setSpeed 3.000000"},  // an int fits a float
        {"rename", "jelly", "A.rename jelly"},
        {"rename", 3, nullptr},
        {"explode", {}, nullptr},
    };
    Probe& p = probe("A");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        record.clear();
        logs.clear();
        const bool called = runtime.callMethod(p, c.method, c.arg);
        // The returned flag, the recorded line and the error must agree: a call either runs and
        // logs no error naming the method, or is refused, records nothing and logs one.
        EXPECT_EQ(called, c.line != nullptr);
        EXPECT_EQ(record.take(), c.line ? Lines{c.line} : Lines{});
        EXPECT_EQ(logs.containsError(c.method), c.line == nullptr);
    }
}

}  // namespace
