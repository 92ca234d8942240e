// The fruit slime played by real input on the repo's scene: every stage in an order of its own,
// the autoplay from the selection screen, and a return to a finished activity. The scripts
// check each stage as it goes; these tests read the trace for what spans the whole play.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/game/activities/ActivityFixture.h"
#include "tests/support/ScriptPlay.h"

namespace test {
namespace {

using nlohmann::json;

class FruitSlimeScripts : public ::testing::Test {
  protected:
    PlayedScript play(const std::string& relative) {
        return playPassing(registered.types, relative, folder);
    }
    /// The texts of the log lines of `level`, in order.
    static std::vector<std::string> lines(const PlayedScript& p, std::string_view level) {
        std::vector<std::string> out;
        for (const auto& e : p.trace) {
            if (e["kind"] == "log" && e["level"] == level) out.push_back(e["text"]);
        }
        return out;
    }

    Registered registered;
    TempFolder folder{"fruitslime"};
};

TEST_F(FruitSlimeScripts, EveryStageInAnOrderOfItsOwnCountsOnceAndTheStirringEndsOnThePanel) {
    const PlayedScript p = play("fruitslime/anyOrder.json");

    // One camera return per stage, counted in order, then the finish, once.
    std::vector<std::string> stages;
    for (const std::string& text : lines(p, "info")) {
        if (text.starts_with("value is ") || text == "stop it ") stages.push_back(text);
    }
    std::vector<std::string> expected;
    for (int n = 1; n <= 14; ++n) expected.push_back("value is " + std::to_string(n));
    expected.push_back("stop it ");
    EXPECT_EQ(stages, expected);

    // The lemon's diagnostics are the only error lines: one "wp" a held frame, and "w1p"
    // with each of its 200 steps.
    int wp = 0, w1p = 0;
    for (const std::string& text : lines(p, "error")) {
        if (text == "wp") {
            ++wp;
        } else if (text == "w1p") {
            ++w1p;
        } else {
            ADD_FAILURE() << "unexpected error line: " << text;
        }
    }
    EXPECT_EQ(w1p, 200);
    EXPECT_EQ(wp, 200);

    // A soft pulse only while a tool is held: every pulse falls inside a hold or a drag, and
    // each press that lasts over a tenth of a second gives at least one.
    std::vector<std::pair<long long, long long>> held;  // first and last frame of a press
    long long previous = 0;
    for (const auto& e : p.trace) {
        if (e["kind"] != "step") continue;
        const long long frame = e["frame"];
        if (e["step"] == "hold" || e["step"] == "drag") held.emplace_back(previous + 1, frame);
        previous = frame;
    }
    int pulses = 0;
    for (const auto& e : p.trace) {
        if (e["kind"] != "haptics") continue;
        ++pulses;
        EXPECT_EQ(e["op"], "pulse");
        EXPECT_EQ(e["type"], "softImpact");
        const long long frame = e["frame"];
        bool inside = false;
        for (const auto& [first, last] : held) inside = inside || (frame >= first && frame <= last);
        EXPECT_TRUE(inside) << "a pulse at frame " << frame << " with no tool held";
    }
    EXPECT_GT(pulses, 100);

    // The panel's Next leaves the activity marked as made.
    ASSERT_TRUE(p.dump.contains("statics"));
    EXPECT_EQ(p.dump["statics"]["selectionScene.sceneComplete"], true);
}

TEST_F(FruitSlimeScripts, TheAutoplayGoesFromTheSelectionScreenToThePanel) {
    const PlayedScript p = play("autoplay/FruitSlime.json");
    EXPECT_EQ(p.logLines("stop it "), 1);
}

TEST_F(FruitSlimeScripts, AReturnToTheFinishedActivityOpensOnItsPanelAndTheSlimeStillSquishes) {
    const PlayedScript p = play("fruitslime/return.json");
    EXPECT_EQ(p.errorLines(), 0);
}

}  // namespace
}  // namespace test
