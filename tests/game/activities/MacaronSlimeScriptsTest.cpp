// The macaron slime played by real input on the repo's scene: every stage in an order of its
// own, the autoplay from the selection screen, and a return to a finished activity. The scripts
// check each stage as it goes; these tests read the trace for what spans the play.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/activities/ActivityFixture.h"
#include "tests/support/ScriptPlay.h"

namespace test {
namespace {

using nlohmann::json;

class MacaronSlimeScripts : public ::testing::Test {
  protected:
    PlayedScript play(const std::string& relative) {
        return playPassing(registered.types, relative, folder);
    }

    Registered registered;
    TempFolder folder{"macaron"};
};

/// The frames each step of a played script took, first to last, with the step itself.
struct StepSpan {
    long long first, last;
    json step;
};

std::vector<StepSpan> spans(const PlayedScript& p, const json& script) {
    std::vector<StepSpan> out;
    long long previous = 0;
    for (const auto& e : p.trace) {
        if (e["kind"] != "step") continue;
        const long long frame = e["frame"];
        const std::size_t index = e["index"].get<std::size_t>() - 1;
        out.push_back({previous + 1, frame, script["steps"][index]});
        previous = frame;
    }
    return out;
}

TEST_F(MacaronSlimeScripts, EveryStageInAnOrderOfItsOwnEndsOnceAndThePulsesFollowTheTools) {
    const PlayedScript p = play("macaron/stages.json");
    EXPECT_EQ(p.errorLines(), 0);
    EXPECT_EQ(p.logLines("stop it "), 1);
    EXPECT_EQ(p.logLines("value of b2 is 1"), 1) << "stage 2's first piece only";
    EXPECT_EQ(p.logLines("value of b2 in else is 1"), 2) << "the second piece of 2 and of 7";

    std::ifstream in(repoAssets() / "scripts" / "macaron" / "stages.json");
    const json script = json::parse(in);
    const auto steps = spans(p, script);
    // Every pulse comes while a finger holds a tool (a hold, a drag, or touches from a press
    // to its lift), or while the drop runs its stage from its one press (51 frames); and a
    // needle or knife pulses once a pop.
    struct Held {
        long long first, last;
        std::string tool;
    };
    std::vector<Held> held;
    std::optional<Held> finger;
    for (const StepSpan& s : steps) {
        const json& step = s.step;
        if (step.contains("hold") || step.contains("drag")) {
            held.push_back({s.first, s.last, step.value("drag", "")});
        } else if (step.value("click", "") == "b5Button") {
            held.push_back({s.first, s.last + 51, ""});
        } else if (step.value("touch", "") == "began") {
            finger =
                Held{s.first, s.last, step["at"].is_string() ? step["at"].get<std::string>() : ""};
        } else if (step.contains("touch") && finger) {
            finger->last = s.last;
            if (step["touch"] == "ended") {
                held.push_back(*finger);
                finger.reset();
            }
        }
    }
    int needle = 0, knife = 0;
    for (const auto& e : p.trace) {
        if (e["kind"] != "haptics") continue;
        const long long frame = e["frame"];
        bool inside = false;
        for (const Held& h : held) {
            if (frame < h.first || frame > h.last) continue;
            inside = true;
            needle += h.tool == "needle";
            knife += h.tool == "knife";
        }
        EXPECT_TRUE(inside) << "a pulse at frame " << frame << " with nothing held";
    }
    EXPECT_EQ(needle, 24);
    EXPECT_EQ(knife, 35);
}

TEST_F(MacaronSlimeScripts, TheAutoplayGoesFromTheSelectionScreenToThePanel) {
    const PlayedScript p = play("autoplay/MacaronSlime.json");
    EXPECT_EQ(p.logLines("stop it "), 1);
}

TEST_F(MacaronSlimeScripts, AReturnToTheFinishedActivityOpensOnItsPanelWithNothingToPick) {
    const PlayedScript p = play("macaron/return.json");
    EXPECT_EQ(p.errorLines(), 0);
}

}  // namespace
}  // namespace test
