// The demo scenes played by real input (axes, keys, the mouse) on the repo's scenes: each demo
// on its own, and the menu's tour from the selection screen through every demo and back. The
// scripts check each behaviour as they go; this test reads the trace for the rest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/activities/ActivityFixture.h"
#include "tests/support/ScriptPlay.h"

namespace test {
namespace {

class DemoScripts : public ::testing::TestWithParam<const char*> {
  protected:
    PlayedScript play(const std::string& relative) {
        return playPassing(registered.types, relative, folder);
    }
    Registered registered;
    TempFolder folder{"demo"};
};

TEST_P(DemoScripts, EachDemoByRealInputWithoutAnErrorLine) {
    const PlayedScript p = play(GetParam());
    EXPECT_EQ(p.errorLines(), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryDemo, DemoScripts,
                         ::testing::Values("demo/ball.json", "demo/truck.json", "demo/walk.json",
                                           "demo/walker.json"));

TEST_F(DemoScripts, TheMenuLeadsIntoEachDemoAndBackAndTheCursorIsFreedOnLeaving) {
    const PlayedScript p = play("autoplay/DemoMenu.json");
    EXPECT_EQ(p.errorLines(), 0);
    std::vector<std::string> scenes;
    std::vector<std::pair<bool, bool>> cursor;  // visible, locked
    for (const auto& e : p.trace) {
        if (e["kind"] == "scene" && e["event"] == "activate") scenes.push_back(e["name"]);
        if (e["kind"] == "cursor") cursor.emplace_back(e["visible"], e["locked"]);
    }
    const std::vector<std::string> tour = {"selection",  "DemoMenu", "DemoBall", "DemoMenu",
                                           "DemoTruck",  "DemoMenu", "DemoWalk", "DemoMenu",
                                           "DemoWalker", "DemoMenu", "selection"};
    EXPECT_EQ(scenes, tour);
    // The walk hides and locks the pointer; leaving it gives the pointer back.
    const std::vector<std::pair<bool, bool>> looks = {{false, true}, {true, false}};
    EXPECT_EQ(cursor, looks);
}

}  // namespace
}  // namespace test
