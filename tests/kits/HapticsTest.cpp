// The simulated haptics package: each request is one trace event carrying all its arguments.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kits/haptics/SimulatedHaptics.h"
#include "tests/kits/KitsFixture.h"

namespace {

using namespace kits::haptics;
using nlohmann::json;

// Sends requests through the HapticsBackend interface and checks what they leave in `events`, the
// list the fixture's trace listener fills. One test runs a table of requests and compares each
// event as a whole json object; the other looks at the text a float becomes when the event is
// dumped. The list grows for as long as the fixture lives, so a test that reads `events[0]` more
// than once has to clear it before each request.
class Haptics : public test::KitsFixture {
  protected:
    HapticsBackend& haptics() { return kits.haptics(); }
};

TEST_F(Haptics, EachRequestIsTracedWithEveryArgument) {
    struct Case {
        std::string name;
        std::function<void(HapticsBackend&)> request;
        json expected;
    };
    // Fields left out of a request keep their defaults, so the table pins those too:
    // `fullIntensity` is expected true where the request does not name it. The numbers are sums of
    // powers of two (0.75 is 0.5 + 0.25), so a float and the expected double compare equal without
    // a tolerance.
    const std::vector<Case> cases = {
        {"pulse with the extras off",
         [](HapticsBackend& h) { h.pulse({.kind = HapticKind::SoftImpact}); },
         {{"op", "pulse"}, {"type", "softImpact"}, {"vibrateFallback", false}, {"rumble", false}}},
        {"pulse with the extras on",
         [](HapticsBackend& h) {
             h.pulse({.kind = HapticKind::RigidImpact, .vibrateFallback = true, .rumble = true});
         },
         {{"op", "pulse"}, {"type", "rigidImpact"}, {"vibrateFallback", true}, {"rumble", true}}},
        {"transient",
         [](HapticsBackend& h) { h.transient({.intensity = 0.5f, .sharpness = 0.25f}); },
         {{"op", "transient"}, {"intensity", 0.5}, {"sharpness", 0.25}, {"rumble", false}}},
        {"continuous without a fallback",
         [](HapticsBackend& h) {
             h.continuous({.intensity = 0.75f, .sharpness = 0.5f, .duration = 1.5f});
         },
         {{"op", "continuous"},
          {"intensity", 0.75},
          {"sharpness", 0.5},
          {"duration", 1.5},
          {"fallbackType", nullptr},
          {"rumble", false},
          {"threaded", false},
          {"fullIntensity", true}}},
        {"continuous with a fallback and its extras flipped",
         [](HapticsBackend& h) {
             h.continuous({.intensity = 1.0f,
                           .sharpness = 0.0f,
                           .duration = 2.0f,
                           .fallbackKind = HapticKind::HeavyImpact,
                           .rumble = true,
                           .threaded = true,
                           .fullIntensity = false});
         },
         {{"op", "continuous"},
          {"intensity", 1.0},
          {"sharpness", 0.0},
          {"duration", 2.0},
          {"fallbackType", "heavyImpact"},
          {"rumble", true},
          {"threaded", true},
          {"fullIntensity", false}}},
        {"stop", [](HapticsBackend& h) { h.stop({}); }, {{"op", "stop"}, {"rumble", false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        c.request(haptics());
        // Fatal, because the lines below index `events[0]`, which an empty list does not have.
        ASSERT_EQ(events.size(), 1u);
        json got = events[0];
        // Only the copy loses its stamps. What remains must match key for key, so an argument that
        // is missing or added fails the case, and `kind` is still there to read from `events[0]`.
        for (const char* stamp : {"frame", "time", "kind"}) got.erase(stamp);
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(events[0]["kind"], "haptics");
    }
}

// A trace line is what an input script compares against: 0.3 must read as 0.3.
TEST_F(Haptics, FloatArgumentsReadAsTheirShortestSpelling) {
    haptics().continuous({.intensity = 0.3f, .sharpness = 0.7f, .duration = 0.1f});
    const std::string line = events.at(0).dump();
    // The comma belongs to the fragment: 0.3f widened to a double prints as 0.30000001192092896,
    // which also starts with 0.3 but has no comma there.
    EXPECT_NE(line.find("\"intensity\":0.3,"), std::string::npos) << line;
    EXPECT_NE(line.find("\"sharpness\":0.7,"), std::string::npos) << line;
    EXPECT_NE(line.find("\"duration\":0.1,"), std::string::npos) << line;
    // The short spelling must lose nothing: read back as a float it is the very value that was
    // sent.
    EXPECT_EQ(events[0]["intensity"].get<float>(), 0.3f);
}

}  // namespace
