// The donut makeup slime played by real input on the repo's scene: every container from the
// selection screen to the panel and back for a second, fresh visit, and a return to a
// finished activity. The scripts check each stage as it goes; this test reads the trace for
// what spans the play: the pulses of holds and pops, the cream passes, the finish.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "tests/game/activities/ActivityFixture.h"
#include "tests/support/ScriptPlay.h"

namespace test {
namespace {

using nlohmann::json;

class DonutMakeupSlimeScripts : public ::testing::Test {
  protected:
    PlayedScript play(const std::string& relative) {
        return playPassing(registered.types, relative, folder);
    }

    Registered registered;
    TempFolder folder{"donut"};
};

TEST_F(DonutMakeupSlimeScripts, EveryContainerByRealInputThenASecondVisitThatStartsFresh) {
    const PlayedScript p = play("donut/twoVisits.json");
    EXPECT_EQ(p.errorLines(), 0);
    EXPECT_EQ(p.logLines("stop it "), 1);
    EXPECT_EQ(p.logLines("LoopCompleted"), 3) << "one cream pass for each of three cups";

    std::ifstream in(repoAssets() / "scripts" / "donut" / "twoVisits.json");
    const json script = json::parse(in);
    std::vector<long long> pulses;
    for (const auto& e : p.trace) {
        if (e["kind"] == "haptics") pulses.push_back(e["frame"]);
    }
    auto pulsesIn = [&](long long from, long long to) {  // frames from < f <= to
        int n = 0;
        for (long long f : pulses) n += f > from && f <= to;
        return n;
    };
    // Each step's frames, and the frames of the picks ("value is N").
    struct Span {
        long long from, to;
        json step;
    };
    std::vector<Span> spans;
    std::vector<long long> picks;
    long long previous = 0;
    for (const auto& e : p.trace) {
        if (e["kind"] == "log" && e["text"].get<std::string>().rfind("value is ", 0) == 0) {
            picks.push_back(e["frame"]);
        }
        if (e["kind"] != "step") continue;
        const long long frame = e["frame"];
        spans.push_back({previous, frame, script["steps"][e["index"].get<std::size_t>() - 1]});
        previous = frame;
    }
    int holds = 0, needles = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const Span& s = spans[i];
        if (s.step.contains("hold") && s.step["hold"] != "creamBtn1") {
            ++holds;
            const double seconds = s.step["seconds"];
            const int n = pulsesIn(s.from, s.to);
            if (seconds > 1.2) {
                // The squeezes of +1.5 end on their 68th frame: 1.13 s of pulses.
                EXPECT_EQ(n, 11) << s.step.dump();
            } else if (s.step["hold"] == "/Canvas/Hold4") {
                EXPECT_EQ(n, 0) << "the split stage ends on its 7th frame, before the first tick";
            } else {
                // A hold of container 1, paused half way: a pulse each 0.1 s it is held, and
                // the second hold ends with the stage.
                EXPECT_LE(n, static_cast<int>(seconds * 10.0) + 1) << s.step.dump();
                EXPECT_GE(n, 4) << s.step.dump();
            }
            // A release stops the pulses until the next press.
            if (i + 1 < spans.size() && spans[i + 1].step.contains("wait")) {
                EXPECT_EQ(pulsesIn(spans[i + 1].from, spans[i + 1].to), 0);
            }
        }
        const json tap = s.step.value("tap", json());
        if (tap == "Cap13" || tap == "Cap15" || tap == "Cap17") {
            // From the opening to the next pick: one pulse per pop, and a stage of 300 pops.
            long long next = 1LL << 60;
            for (long long f : picks) {
                if (f > s.to) next = std::min(next, f);
            }
            EXPECT_EQ(pulsesIn(s.from, next - 1), 300) << tap;
            ++needles;
        }
    }
    EXPECT_EQ(needles, 3);
    EXPECT_EQ(holds, 9) << "container 1 twice, 2, 6, 10, 11, 12, 14 and 16";
    int painted = 0;
    for (const auto& e : p.trace) {
        painted +=
            e["kind"] == "log" && e["text"].get<std::string>().rfind("value of 7 = ", 0) == 0;
    }
    EXPECT_GE(painted, 3 * 7 * 60) << "seven seconds of painting for each brush";
    EXPECT_LE(painted, 3 * 7 * 60 + 3);
}

TEST_F(DonutMakeupSlimeScripts, AReturnToTheFinishedActivityOpensOnItsPanel) {
    const PlayedScript p = play("donut/return.json");
    EXPECT_EQ(p.errorLines(), 0);
}

}  // namespace
}  // namespace test
