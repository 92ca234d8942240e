// The roll slime and the colour choice played whole, as input scripts through the runner, on
// the repo's scenes; the scripts check the play as it goes, these tests the trace and dump.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "player/ScriptRunner.h"
#include "tests/game/activities/ActivityFixture.h"

namespace test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A file that can't be opened yields an empty string, not an error, so a run that wrote no trace
// simply gives no events. Binary mode keeps the bytes as they were written.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// What one run left behind: the runner's report, the trace as one JSON value per line in the order
// written, and the final dump. The dump stays null when the run wrote none. The helpers return
// copies, so results can be kept and changed freely.
struct Played {
    player::RunReport report;
    std::vector<json> trace;
    json dump;

    // Keeps trace order, which the tests rely on when they index loads by position.
    std::vector<json> events(std::string_view kind) const {
        std::vector<json> out;
        for (const auto& e : trace) {
            if (e["kind"] == kind) out.push_back(e);
        }
        return out;
    }
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& e : events("log")) {
            if (e["level"] == "error") out.push_back(e["text"]);
        }
        return out;
    }
    /// The named component of the object at `path` in the dump, or null.
    json component(std::string_view path, std::string_view type) const {
        // Paths must match in full. The first component of the type wins, so a second one of the
        // same type on an object is not reachable here.
        for (const auto& o : dump["objects"]) {
            if (o["path"] != path) continue;
            for (const auto& c : o["components"]) {
                if (c["type"] == type) return c;
            }
        }
        return nullptr;
    }
    // Gives null for an unknown path. Indexing that temporary with ["active"] turns it into an
    // object holding null, so a missing object makes the comparison with true or false fail
    // instead of throwing.
    json object(std::string_view path) const {
        for (const auto& o : dump["objects"]) {
            if (o["path"] == path) return o;
        }
        return nullptr;
    }
};

class RollSlimeScripts : public ::testing::Test {
  protected:
    // The folder name joins the process id and the test's name, so tests running side by side
    // don't overwrite each other's script, trace or dump. A leftover folder of the same name is
    // emptied first.
    RollSlimeScripts() {
        dir = fs::temp_directory_path() /
              ("slime-activities-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        registered.types.restoreStatics();
    }
    // The scripts run inside this process and change static fields, so these are put back for
    // whichever test follows.
    ~RollSlimeScripts() override {
        fs::remove_all(dir);
        registered.types.restoreStatics();
    }
    static fs::path scriptPath(std::string_view name) {
        return repoAssets() / "scripts" / "rollslime" / (std::string(name) + ".json");
    }
    /// Plays a script text (as if it were a file) in a process whose statics start fresh.
    Played playText(const std::string& text, const fs::path& prefs = {}) {
        const fs::path file = dir / "script.json";
        // The stream is a temporary, closed at the end of this statement; the script is therefore
        // complete on disk before the runner opens it.
        std::ofstream(file, std::ios::binary) << text;
        player::RunOptions options;
        options.assetsDir = repoAssets();
        options.prefsFile = prefs;
        options.traceFile = dir / "trace.jsonl";
        options.dumpFile = dir / "dump.json";
        // Plays of one test share these two paths. Without the removal, a run that writes nothing
        // would be judged by the trace and dump of the play before it. A prefs file in the same
        // folder is left alone, which lets a test carry it from one play to the next.
        fs::remove(options.traceFile);
        fs::remove(options.dumpFile);
        // Needed before every play, not just once per test: a colour chosen in one play would
        // otherwise still be in the statics when the next begins.
        registered.types.restoreStatics();
        Played p;
        player::ScriptRunner runner(registered.types, options);
        p.report = runner.runFile(file);
        std::istringstream lines(readText(options.traceFile));
        for (std::string line; std::getline(lines, line);) p.trace.push_back(json::parse(line));
        if (fs::exists(options.dumpFile)) p.dump = json::parse(readText(options.dumpFile));
        return p;
    }
    Played play(std::string_view name, const fs::path& prefs = {}) {
        return playText(readText(scriptPath(name)), prefs);
    }

    fs::path dir;
    Registered registered;
};

TEST_F(RollSlimeScripts, EveryStepOfTheRollSlimeHoldsAndItLeadsOnToTheColourChoice) {
    Played p = play("rollFlow");
    ASSERT_EQ(p.report.exitCode, player::kExitPassed) << p.report.message;
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(p.errors().empty()) << p.errors().front();
    const auto steps = p.events("step");
    const json script = json::parse(readText(scriptPath("rollFlow")));
    // One step event is expected for each step of the script, so a play that ended early would
    // show here even with a passing exit code.
    EXPECT_EQ(steps.size(), script["steps"].size());

    // The panel button stores the follow-on scene and loads it in that same frame, once.
    std::vector<json> loads;
    for (const auto& e : p.events("scene")) {
        if (e["event"] == "load") loads.push_back(e);
    }
    // The first load is the start scene, the second the follow-on. This must be an ASSERT because
    // loads[1] is read next; the same goes for prefs[0] below.
    ASSERT_EQ(loads.size(), 2u) << "the covered panel button must not have loaded anything";
    EXPECT_EQ(loads[1]["name"], "SlimeColor");
    const auto prefs = p.events("prefs");
    ASSERT_EQ(prefs.size(), 1u);
    EXPECT_EQ(prefs[0]["key"], "activityName");
    EXPECT_EQ(prefs[0]["frame"], loads[1]["frame"]);
}

TEST_F(RollSlimeScripts, AfterTheSeventhPressEveryRollIsStillInItsOwnColour) {
    // The same play, stopped before it leaves the scene, so the dump shows the rolls.
    json script = json::parse(readText(scriptPath("rollFlow")));
    // A reference into the script, so erasing here changes what dump() writes out below. Steps go
    // from the back until the last one with a "hold", which is itself kept.
    auto& steps = script["steps"];
    while (!steps.empty() && !steps.back().contains("hold")) steps.erase(steps.size() - 1);
    Played p = playText(script.dump());
    ASSERT_EQ(p.report.exitCode, player::kExitPassed) << p.report.message;
    ASSERT_EQ(p.dump["scene"], "RollSlime");

    // The order the script pressed the buttons in: roll 6 took the first press.
    const int pressed[] = {3, 1, 7, 2, 5, 4, 6};
    const char* names[] = {"Pink", "Lavender", "Mint", "Sky", "Lemon", "Peach", "Galaxy"};
    for (int k = 0; k < 7; ++k) {
        // Rolls are filled from 6 down to 0, and buttons count from 1. For k = 0 the roll is Roll6
        // and the button 3, so the material is names[2], Mint; for k = 6 it is Roll0 with button
        // 6, Peach.
        const std::string roll = "/Rolls/Roll" + std::to_string(6 - k);
        const json want = json::array({std::string("Slime/Materials/") + names[pressed[k] - 1]});
        const json skin = p.component(roll, "SkinnedMeshRenderer");
        // A finished roll has swapped its skinned renderer for the child "still". Both must carry
        // the pressed colour, and the child must be the one that is active.
        EXPECT_EQ(skin["enabled"], false) << roll;
        EXPECT_EQ(skin["fields"]["sharedMaterials"], want) << roll;
        EXPECT_EQ(p.component(roll + "/still", "MeshRenderer")["fields"]["sharedMaterials"], want)
            << roll;
        EXPECT_EQ(p.object(roll + "/still")["active"], true) << roll;
        EXPECT_EQ(p.component(roll, "AudioSource")["fields"]["playing"], false) << roll;
    }
    // One count for each of the seven presses.
    EXPECT_EQ(p.component("/GameManager", "rollSlime")["fields"]["objVal"], 7);
    EXPECT_EQ(p.object("/Canvas/colorPanel")["active"], false);
    EXPECT_EQ(p.object("/Canvas/activityPanel")["activeInHierarchy"], true);
    EXPECT_EQ(p.component("/Bowl/slime", "AudioSource")["fields"]["playing"], false);
}

TEST_F(RollSlimeScripts, TheColourChoiceStoresShowsDressesAndRewards) {
    for (const char* name : {"colorChoice", "colorReturn"}) {
        Played p = play(name);
        EXPECT_EQ(p.report.exitCode, player::kExitPassed) << name << ": " << p.report.message;
        EXPECT_TRUE(p.errors().empty()) << name;
    }
    // Played once more because the loop above keeps no result; this time the dump is read.
    Played back = play("colorReturn");
    int shown = 0;
    for (int i = 0; i < 7; ++i) {
        // Comparing with true counts a missing object as not shown, so the sum can't be raised by
        // a wrong path.
        shown += back.object("/Bowl/Slime" + std::to_string(i))["active"] == true ? 1 : 0;
    }
    EXPECT_EQ(shown, 1) << "exactly the chosen slime is on show";
    EXPECT_EQ(back.dump["statics"]["SelectColor.colorVal"], 6);

    // The repeatable reward asked for one video and sparkled once it was watched.
    Played choice = play("colorChoice");
    int asked = 0;
    for (const auto& e : choice.events("ads")) asked += e["op"] == "showRewarded" ? 1 : 0;
    EXPECT_EQ(asked, 1);
}

TEST_F(RollSlimeScripts, AnUnlockedColourStaysUnlockedInTheNextRun) {
    // Lies in the test's own folder: it outlasts each single play but is removed with the fixture.
    const fs::path prefs = dir / "prefs.json";
    Played first = play("galaxyUnlock", prefs);
    ASSERT_EQ(first.report.exitCode, player::kExitPassed) << first.report.message;
    Played next = play("galaxyKept", prefs);
    EXPECT_EQ(next.report.exitCode, player::kExitPassed) << next.report.message;
    // Without the stored reward the lock is back: the kept run depends on what was stored.
    Played fresh = play("galaxyKept");
    // The exact exit code matters: the run must fail at a step, which shows that the pass above
    // came from the stored prefs and not from a script that passes regardless.
    EXPECT_EQ(fresh.report.exitCode, player::kExitStepFailed);
}

TEST_F(RollSlimeScripts, BothScenesPlayCleanly) {
    for (const char* scene : {"RollSlime", "SlimeColor"}) {
        Played p =
            playText(std::string(R"({"start": ")") + scene + R"(", "steps": [{"wait": 2}]})");
        // For RollSlime the text is {"start": "RollSlime", "steps": [{"wait": 2}]}: the scene is
        // opened and left to run with no input, so an error line can only come from the scene
        // itself.
        EXPECT_EQ(p.report.exitCode, player::kExitPassed) << scene << ": " << p.report.message;
        EXPECT_TRUE(p.errors().empty()) << scene;
    }
}

}  // namespace
}  // namespace test
