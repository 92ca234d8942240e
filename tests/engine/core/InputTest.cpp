// Input: queued events become the state of the next frame; presses and releases that come
// together are spread over frames so none is lost; finger 0 doubles as mouse button 0.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "tests/support/CoreFixture.h"

namespace {

/// "d" for went down this frame, "h" for held, "u" for went up, e.g. "dh".
std::string state(bool down, bool held, bool up) {
    // The letters come in a fixed order, so a press reads "dh", a release reads "u", and an idle
    // button gives an empty text.
    return std::string(down ? "d" : "") + (held ? "h" : "") + (up ? "u" : "");
}

// Pairs a way to queue a press or release with a way to read the result, so that every sequence
// below runs unchanged on each device.
struct Device {
    const char* name;
    std::function<void(eng::Input&, bool down)> queue;
    std::function<std::string(const eng::Input&)> read;
};

const Device kDevices[] = {
    {"key", [](eng::Input& in, bool down) { in.queueKey("space", down); },
     [](const eng::Input& in) {
         return state(in.getKeyDown("space"), in.getKey("space"), in.getKeyUp("space"));
     }},
    {"mouse button", [](eng::Input& in, bool down) { in.queueMouseButton(0, down); },
     [](const eng::Input& in) {
         return state(in.getMouseButtonDown(0), in.getMouseButton(0), in.getMouseButtonUp(0));
     }},
    {"finger 0 as mouse button 0",
     [](eng::Input& in, bool down) {
         // The touch goes in as a finger but is read back as mouse button 0, so this device covers
         // the translation between the two.
         in.queueTouch(0, down ? eng::TouchPhase::Began : eng::TouchPhase::Ended, {5, 5});
     },
     [](const eng::Input& in) {
         return state(in.getMouseButtonDown(0), in.getMouseButton(0), in.getMouseButtonUp(0));
     }},
};

struct Sequence {
    std::vector<std::string> queued;  // per frame: "d" press, "u" release, in order
    std::vector<std::string> seen;
};

// Each sequence starts on a fresh Input, so a button left held by one case can't colour the next.
void expectSeen(std::initializer_list<Sequence> sequences) {
    for (const Device& device : kDevices) {
        for (const Sequence& c : sequences) {
            SCOPED_TRACE(testing::Message() << device.name << ", queued " << c.queued[0]);
            eng::Input input;
            std::vector<std::string> seen;
            for (const std::string& events : c.queued) {
                // All of a frame's events go in before beginFrame, which turns them into that
                // frame's state. An empty entry queues nothing but still counts as a frame, and
                // this is where delayed events show up.
                for (char e : events) device.queue(input, e == 'd');
                input.beginFrame();
                seen.push_back(device.read(input));
            }
            EXPECT_EQ(seen, c.seen);
        }
    }
}

// In the last case the press of frame 1 is followed by "ud" in frame 2. Frame 2 shows only the
// release, the new press waits for frame 3 as "dh", and frame 4 reads plain "h".
TEST(Input, PressAndReleaseQueuedTogetherAreSpreadOverTwoFrames) {
    expectSeen({
        {{"d", "", "", "u", ""}, {"dh", "h", "h", "u", ""}},
        {{"du", "", ""}, {"dh", "u", ""}},
        {{"d", "ud", "", ""}, {"dh", "u", "dh", "h"}},
    });
}

// Each change of the same button takes a frame of its own: "dudu" queued at once needs four frames
// to play out, and the fifth is idle.
TEST(Input, SecondPressQueuedInTheSameFrameIsNotLost) {
    expectSeen({
        {{"dud", "", "", ""}, {"dh", "u", "dh", "h"}},
        {{"dudu", "", "", "", ""}, {"dh", "u", "dh", "u", ""}},
    });
}

TEST(Input, TouchBeginsMovesAndEndsThenIsGone) {
    eng::Input input;
    input.queueTouch(0, eng::TouchPhase::Began, {10, 20});
    input.beginFrame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).fingerId, 0);
    EXPECT_EQ(input.getTouch(0).phase, eng::TouchPhase::Began);
    EXPECT_EQ(input.getTouch(0).position, glm::vec2(10, 20));
    EXPECT_EQ(input.mousePosition(), glm::vec2(10, 20));

    // A frame without events keeps the finger in the list and only changes its phase.
    input.beginFrame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).phase, eng::TouchPhase::Stationary);

    input.queueTouch(0, eng::TouchPhase::Moved, {15, 20});
    input.queueTouch(0, eng::TouchPhase::Moved, {18, 24});
    input.beginFrame();
    EXPECT_EQ(input.getTouch(0).phase, eng::TouchPhase::Moved);
    EXPECT_EQ(input.getTouch(0).position, glm::vec2(18, 24));
    // Two moves in one frame are added up: the delta runs from last frame's (10,20) to (18,24),
    // which is (8,4). Measured from the move in between it would be (3,4).
    EXPECT_EQ(input.getTouch(0).deltaPosition, glm::vec2(8, 4));
    EXPECT_EQ(input.mousePosition(), glm::vec2(18, 24));

    // A lifted finger stays listed for one frame so that scripts can see the Ended phase. The next
    // beginFrame removes it.
    input.queueTouch(0, eng::TouchPhase::Ended, {18, 24});
    input.beginFrame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).phase, eng::TouchPhase::Ended);

    input.beginFrame();
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_EQ(input.getTouch(0).phase, eng::TouchPhase::Canceled) << "out of range";
}

TEST(Input, OnlyFingerZeroDrivesTheMouse) {
    eng::Input input;
    input.queueTouch(1, eng::TouchPhase::Began, {300, 400});
    input.beginFrame();
    EXPECT_EQ(input.touchCount(), 1);
    // Finger 1 is counted as a touch but leaves the mouse button alone.
    EXPECT_FALSE(input.getMouseButton(0));

    input.queueTouch(0, eng::TouchPhase::Began, {1, 2});
    input.beginFrame();
    EXPECT_EQ(input.touchCount(), 2);
    EXPECT_TRUE(input.getMouseButtonDown(0));
    EXPECT_EQ(input.mousePosition(), glm::vec2(1, 2));

    eng::Input plain;
    // With this off the touch is still reported, but finger 0 no longer presses the mouse button.
    plain.simulateMouseWithTouches = false;
    plain.queueTouch(0, eng::TouchPhase::Began, {1, 2});
    plain.beginFrame();
    EXPECT_EQ(plain.touchCount(), 1);
    EXPECT_FALSE(plain.getMouseButton(0));
}

TEST(Input, AxesKeepTheirValueUntilSetAgain) {
    eng::Input input;
    EXPECT_EQ(input.getAxis("Horizontal"), 0.0f);
    input.setAxis("Horizontal", -1.0f);
    input.setAxis("Mouse X", 0.25f);
    // Two frames pass without a new value, so an axis cleared at each frame would be caught here.
    input.beginFrame();
    input.beginFrame();
    EXPECT_EQ(input.getAxis("Horizontal"), -1.0f);
    EXPECT_EQ(input.getAxis("Mouse X"), 0.25f);
    input.setAxis("Horizontal", 0.0f);
    // No beginFrame stands between setting and reading: an axis changes at once, unlike the queued
    // keys, buttons and touches.
    EXPECT_EQ(input.getAxis("Horizontal"), 0.0f);
    EXPECT_EQ(input.getAxis("Vertical"), 0.0f);
}

class InputInFrames : public test::CoreFixture {};

TEST_F(InputInFrames, EventsQueuedBetweenFramesAreSeenByTheNextFramesScripts) {
    test::Probe& p = probe("reader");
    std::vector<std::string> seen;
    p.whenUpdate = [&seen](test::Probe& self) {
        const eng::Input& in = self.input();
        seen.push_back(
            state(in.getMouseButtonDown(0), in.getMouseButton(0), in.getMouseButtonUp(0)) +
            (in.getKeyDown("a") ? "+a" : ""));
    };
    // Nothing is queued yet, so the first update records an empty text, the first entry of the
    // expected list.
    step();
    runtime.input().queueTouch(0, eng::TouchPhase::Began, {100, 100});
    runtime.input().queueKey("a", true);
    step();
    runtime.input().queueTouch(0, eng::TouchPhase::Ended, {100, 100});
    // The first of these frames shows the release and the second is idle. Key a is never released,
    // yet "+a" appears once, because getKeyDown holds only for the frame of the press.
    step(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"", "dh+a", "u", ""}));
}

}  // namespace
