/*
 * Plays input scripts through a ScriptRunner in a temporary asset folder and checks what comes
 * out: exit code, message, trace and dump. A test builds script text and hands it to play(), which
 * writes it to a file; playFile() runs that file and reads the trace and dump back into a Played.
 * Probe components record what they saw in registered fields, so most checks on input are expect
 * steps inside the played script itself. The runs of one test share its folder and type registry,
 * so old output and the static blink count are cleared before each run.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/core/Script.h"
#include "engine/data/ValueJson.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "player/ExampleScripts.h"
#include "player/Registration.h"
#include "player/ScriptRunner.h"
#include "tests/support/RepoAssets.h"

namespace player {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

/// Records what the input looked like in its last update, so steps can be checked by expect.
class InputProbe : public eng::Script {
  public:
    int touchPhase = -1;  // -1: no touch this frame
    // Changes only while there is a touch, so it keeps the last position after the touch is gone.
    glm::vec2 touchAt{0.0f};
    bool mouseHeld = false;
    bool keyHeld = false;
    float horizontal = 0.0f;
    // Counts the frames played, which lets a script check that a step took one frame or none.
    int updates = 0;
    std::string noted;

    // Overwrites the input fields each frame, so an expect step sees the state of the frame played
    // last, not a history.
    void update() override {
        ++updates;
        // The phase is stored as a plain number because scripts compare it with one: the steps
        // below expect 0 for began, 1 for moved and 3 for ended.
        touchPhase = input().touchCount() > 0 ? static_cast<int>(input().getTouch(0).phase) : -1;
        if (touchPhase >= 0) touchAt = input().getTouch(0).position;
        mouseHeld = input().getMouseButton(1);
        keyHeld = input().getKey("space");
        horizontal = input().getAxis("Horizontal");
    }
    // Starts at 0, which lies below the range roll() asks for, so a dump tells a drawn number from
    // none.
    int rolled = 0;
    // The one registered probe method that takes an argument; the call steps use it to test "arg",
    // and the button in the aim scene passes its click text through it.
    void note(std::string text) { noted = std::move(text); }
    void roll() { rolled = random().range(1, 1000000); }
    void keep() { runtime().dontDestroyOnLoad(gameObject()); }
    /// Mouse look: the pointer hidden and held.
    void grabCursor() {
        runtime().cursor().setVisible(false);
        runtime().cursor().setLocked(true);
    }
};

// Reads the bytes unchanged, so two results can be compared for equality. A file that cannot be
// opened gives an empty string, not an error, which playFile() relies on when a run left no trace.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Creates the parent folders first, since opening a stream does not, and replaces what the file
// held before.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

using test::repoAssets;

/// An input script with the given start scene and steps (the inside of the list).
std::string script(const std::string& steps, const std::string& start = "example") {
    // The steps are pasted in as they are, so the caller writes valid JSON with its own commas:
    // {"frames": 1} becomes {"start": "example", "steps": [{"frames": 1}]}, and an empty string
    // gives an empty list.
    return R"({"start": ")" + start + R"(", "steps": [)" + steps + "]}";
}

// What one run left behind. The trace keeps the order of its file, and the dump has no value when
// the run wrote no dump file.
struct Played {
    RunReport report;
    std::vector<json> trace;
    std::optional<json> dump;

    // Picks the events of one kind, in trace order. Each trace entry must have a "kind", because
    // operator[] on a const json object needs the key to exist.
    std::vector<json> events(std::string_view kind) const {
        std::vector<json> out;
        for (const json& e : trace) {
            if (e["kind"] == kind) out.push_back(e);
        }
        return out;
    }
    /// The dump's entry for the object at `path`, or null.
    json object(std::string_view path) const {
        // Reads the dump without asking whether there is one, so a test must know that the run got
        // far enough to write it.
        for (const json& o : (*dump)["objects"]) {
            if (o["path"] == path) return o;
        }
        return nullptr;
    }
};

// Builds a fresh asset folder and registry for each test and offers play() and playFile() to run
// scripts against them.
class ScriptRunnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Together with the process id this gives each test its own folder, also when several test
        // processes run at once.
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // Names of parameterised tests contain slashes, which would turn one folder name into
        // nested folders.
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        dir_ =
            fs::temp_directory_path() / ("slime-runner-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);

        registerAll(types_);
        // The names given here are the ones scripts and scenes use. twiceUpdates is computed and
        // has no setter, which gives the failing cases a read-only field to write to.
        types_.add<InputProbe, eng::Script>("InputProbe")
            .field("touchPhase", &InputProbe::touchPhase)
            .field("touchAt", &InputProbe::touchAt)
            .field("mouseHeld", &InputProbe::mouseHeld)
            .field("keyHeld", &InputProbe::keyHeld)
            .field("horizontal", &InputProbe::horizontal)
            .field("updates", &InputProbe::updates)
            .field("noted", &InputProbe::noted)
            .field("rolled", &InputProbe::rolled)
            .readOnly("twiceUpdates", [](const InputProbe& p) { return p.updates * 2; })
            .method("note", &InputProbe::note)
            .method("roll", &InputProbe::roll)
            .method("keep", &InputProbe::keep)
            .method("grabCursor", &InputProbe::grabCursor);

        // The real example scene next to small scenes made for these tests.
        const fs::path scenes = assets() / "scenes";
        fs::create_directories(scenes);
        // A copy of the shipped scene, so the tests follow it when it changes: its Blinker
        // interval of 0.5 and the paths /Lamp and /Lamp/bulb are expected in many cases.
        fs::copy_file(repoAssets() / "scenes" / "example.json", scenes / "example.json");
        // posed and broken are not in this list, yet tests start them by name: the start scene is
        // found by its file.
        writeFile(scenes / "build.json", R"({"scenes": ["example", "probe"]})");
        writeFile(scenes / "probe.json",
                  R"({"name": "probe", "objects": [{"name": "Probe",
                      "components": [{"type": "InputProbe"}]}]})");
        // The turned parent and the offset, scaled child make world and local values differ, so a
        // dump that mixed them up would be noticed.
        writeFile(scenes / "posed.json", R"({"name": "posed", "objects": [
                      {"name": "Arm", "position": [1, 2, 3], "rotation": [0, 90, 0],
                       "children": [{"name": "Hand", "position": [1, 0, 0],
                                     "scale": [2, 2, 2]}]}]})");
        // The interval is text where a number belongs, so the file is valid JSON but cannot be
        // loaded as a scene.
        writeFile(scenes / "broken.json", R"({"name": "broken", "objects": [{"name": "Lamp",
                      "components": [{"type": "Blinker", "interval": "fast"}]}]})");
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path assets() const { return dir_ / "assets"; }
    fs::path scriptFile() const { return dir_ / "script.json"; }

    /// Writes the script and runs it with a trace and a dump, reading both back.
    Played play(const std::string& text, const fs::path& prefs = {}) {
        // Each call overwrites the script file, so the same path stands at the start of every
        // message. An empty prefs path means the run keeps its preferences in memory.
        writeFile(scriptFile(), text);
        return playFile(scriptFile(), assets(), prefs);
    }

    // Runs a script file that play() or the caller provides. The asset folder is a parameter so
    // that a test can use the repository's own assets instead of the small ones.
    Played playFile(const fs::path& file, const fs::path& assetsDir, const fs::path& prefs = {}) {
        RunOptions options;
        options.assetsDir = assetsDir;
        options.prefsFile = prefs;
        options.traceFile = dir_ / "trace.jsonl";
        options.dumpFile = dir_ / "dump.json";
        // Both paths are reused by each run of a test. Without the removal, a run that writes
        // nothing would seem to have produced the output of the run before it.
        fs::remove(options.traceFile);
        fs::remove(options.dumpFile);

        // Statics outlive runs within one process (one run per process is the executable's
        // case): each run here starts from the game's initial value.
        Blinker::blinks = 0;
        Played run;
        ScriptRunner runner(types_, options);
        run.report = runner.runFile(file);
        std::istringstream lines(readFile(options.traceFile));
        // parse() throws on a line that is not complete JSON, which fails the test at that point.
        for (std::string line; std::getline(lines, line);) {
            run.trace.push_back(json::parse(line));  // every line must be JSON on its own
        }
        // A refused script leaves no dump file, and the optional then stays empty; the tests of
        // malformed scripts depend on that difference.
        if (fs::exists(options.dumpFile)) run.dump = json::parse(readFile(options.dumpFile));
        return run;
    }

    fs::path dir_;
    // Shared by the runs of one test and handed to each runner; filled in SetUp, before a scene
    // that names these types is loaded.
    eng::TypeRegistry types_;
};

// ---------------------------------------------------------------- refused scripts

struct MalformedCase {
    // Shown through SCOPED_TRACE when an expectation in the loop fails, as the cases share the
    // same code.
    const char* name;
    std::string text;
    std::vector<std::string> mentions;  // each must appear in the message
};

// Each case has a fault that must be found while the script is read or its start scene loaded.
// Such a run ends with kExitMalformed, plays no step, writes no dump and leaves the preferences
// alone, which sets it apart from a step that fails during play.
TEST_F(ScriptRunnerTest, MalformedScriptsAreRefusedBeforeAnythingRuns) {
    // Every case would write prefs if it got that far: the prefs file must come out untouched.
    auto bad = [](const std::string& start, const std::string& steps) {
        // The start value 99 differs from the 3 already in the prefs file, so applying it too
        // early would change the file.
        return R"({"start": ")" + start + R"(", "prefs": {"coins": 99}, "steps": [)" + steps + "]}";
    };
    // The messages count steps from one: in {"wait": 0.1}, {"jump": 1} the fault is in step 2.
    // Some values are legal JSON but cannot be used: 1e-300 is above zero as a double and becomes
    // 0 as a float, and 1e30 does not fit an integer, so the limits have to be tested on the
    // number as read.
    const std::vector<MalformedCase> cases = {
        {"bad JSON", "{\"start\": \"example\",\n \"steps\": [", {"not valid JSON", "line 2"}},
        {"top is not an object", "[1]", {"expected an object at the top"}},
        {"unknown top field", R"({"start": "example", "step": []})", {"unknown field \"step\""}},
        {"missing start", R"({"steps": []})", {"\"start\"", "missing"}},
        {"missing steps", R"({"start": "example"})", {"\"steps\"", "missing"}},
        {"bad dt", R"({"start": "example", "dt": 0, "steps": []})", {"field \"dt\""}},
        {"a frame time that rounds to nothing",
         R"({"start": "example", "dt": 1e-300, "steps": []})",
         {"field \"dt\": expected seconds from 0.0001 to 1"}},
        {"a screen too large to count",
         R"({"start": "example", "screen": [1e30, 10], "steps": []})",
         {"field \"screen\": expected [width, height], each from 1 to 16384"}},
        {"a wait that cannot be played",
         bad("example", R"({"wait": 1e30})"),
         {"step 1 (\"wait\"): field \"wait\": expected seconds from 0 to 86400"}},
        {"an endless timeout",
         bad("example", R"({"until": {"text": "x"}, "timeout": 1e300})"),
         {"step 1 (\"until\"): field \"timeout\""}},
        {"too many frames",
         bad("example", R"({"frames": 100000000000})"),
         {"step 1 (\"frames\"): field \"frames\": expected a whole number from 0 to 10000000"}},
        {"a hold too long",
         bad("example", R"({"hold": "/Lamp", "seconds": 1e20})"),
         {"step 1 (\"hold\")", "field \"seconds\": expected seconds from 0 to 86400"}},
        {"pref of no store type",
         R"({"start": "example", "prefs": {"a": [1]}, "steps": []})",
         {"field \"prefs\", key \"a\""}},
        {"unknown step",
         bad("example", R"({"wait": 0.1}, {"jump": 1})"),
         {"step 2: unknown step \"jump\""}},
        {"step is not an object",
         bad("example", R"({"wait": 0.1}, "tap")"),
         {"step 2: expected an object"}},
        {"two keywords in a step",
         bad("example", R"({"wait": 1, "frames": 2})"),
         {"step 1: \"frames\" and \"wait\" in one step"}},
        {"wrong value type",
         bad("example", R"({"touch": "began", "at": [10, "x"]})"),
         {"step 1 (\"touch\"): field \"at\": expected [x, y]"}},
        {"unknown touch phase",
         bad("example", R"({"touch": "pressed", "at": [1, 2]})"),
         {"step 1 (\"touch\"): field \"touch\""}},
        {"negative wait", bad("example", R"({"wait": -1})"), {"step 1 (\"wait\"): field \"wait\""}},
        {"fractional frames", bad("example", R"({"frames": 1.5})"), {"step 1 (\"frames\")"}},
        {"missing field",
         bad("example", R"({"axis": "Horizontal"})"),
         {"step 1 (\"axis\"): field \"value\"", "missing"}},
        {"misspelt field",
         bad("example", R"({"until": {"text": "x"}, "timout": 1})"),
         {"step 1 (\"until\"): unknown field \"timout\""}},
        {"press without down or up",
         bad("example", R"({"key": "space"})"),
         {"step 1 (\"key\")", "\"down\": true"}},
        {"down false",
         bad("example", R"({"mouse": 0, "down": false})"),
         {"step 1 (\"mouse\"): field \"down\": expected true"}},
        {"call on an object path",
         bad("example", R"({"call": "reset", "on": "/Lamp"})"),
         {"step 1 (\"call\"): field \"on\""}},
        {"expect without a subject",
         bad("example", R"({"expect": {"equals": 1}})"),
         {"step 1 (\"expect\")"}},
        {"field expect without equals",
         bad("example", R"({"expect": {"path": "/Lamp:Blinker", "field": "interval"}})"),
         {"step 1 (\"expect\"): field \"equals\"", "missing"}},
        {"a later step is bad",
         bad("example", R"({"wait": 1}, {"frames": 1}, {"set": 3})"),
         {"step 3 (\"set\")"}},
        {"seed out of range",
         R"({"start": "example", "seed": -1, "steps": []})",
         {"field \"seed\": expected a whole number"}},
        {"both path and on",
         bad("example",
             R"({"expect": {"path": "/Lamp:Blinker", "on": "Blinker", "field": "interval", "equals": 1}})"),
         {"step 1 (\"expect\"): give the component as \"path\""}},
        {"set on with an object path",
         bad("example", R"({"set": {"on": "/Lamp", "field": "interval", "value": 1}})"),
         {"step 1 (\"set\"): field \"on\": expected a component path"}},
        {"placing without a place",
         bad("example", R"({"set": {"path": "/Lamp", "position": [1, 2]}})"),
         {"step 1 (\"set\"): field \"position\": expected [x, y, z]"}},
        {"enabled of the wrong type",
         bad("example", R"({"expect": {"on": "Blinker", "enabled": 1}})"),
         {"step 1 (\"expect\"): field \"enabled\": expected true or false"}},
        {"unknown scene", bad("nowhere", ""), {"start scene \"nowhere\"", "no scene file"}},
        {"broken scene",
         bad("broken", ""),
         {"start scene \"broken\"", "broken.json", "/Lamp", "interval"}},
    };

    const fs::path prefs = dir_ / "prefs.json";
    const std::string prefsBefore = R"({"version": 1, "values": {"coins": {"int": 3}}})";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written again for each case, so that a case which spoils the file does not make the ones
        // after it fail.
        writeFile(prefs, prefsBefore);
        const Played run = play(c.text, prefs);
        EXPECT_EQ(run.report.exitCode, kExitMalformed);
        // The path comes first, so a message can be traced to its script without other context.
        EXPECT_TRUE(run.report.message.starts_with(scriptFile().string() + ": "))
            << run.report.message;
        for (const auto& m : c.mentions) {
            EXPECT_NE(run.report.message.find(m), std::string::npos)
                << "missing \"" << m << "\" in: " << run.report.message;
        }
        // Even a fault in step 3 must leave no step events: the whole list is checked before step
        // 1 is played.
        EXPECT_TRUE(run.events("step").empty());
        EXPECT_FALSE(run.dump.has_value()) << "nothing ran, so there is nothing to dump";
        // Compares the full text, so rewriting the file with equal values in another layout would
        // count as a change too.
        EXPECT_EQ(readFile(prefs), prefsBefore);
    }
}

// Goes straight to playFile(), because play() would create the script. A missing file ends with
// the same exit code as a malformed one.
TEST_F(ScriptRunnerTest, AnUnreadableScriptFileIsMalformed) {
    const Played run = playFile(dir_ / "missing.json", assets());
    EXPECT_EQ(run.report.exitCode, kExitMalformed);
    EXPECT_NE(run.report.message.find("missing.json: cannot be read"), std::string::npos);
}

// ---------------------------------------------------------------- steps that do not hold

struct FailingCase {
    // Names the case in the output of a failed expectation.
    const char* name;
    std::string start;
    std::string steps;    // the failing step is the last; a "frames" step follows it
    std::string keyword;  // of the failing step
    // Only the beginning of the message, so a case need not repeat details that may follow it.
    std::string why;
};

// Each script here is well formed and starts, then fails on its last listed step. The test checks
// that earlier steps are ok, that nothing is played after the failure, and that trace, message and
// dump agree on where it happened.
TEST_F(ScriptRunnerTest, AFailingStepStopsTheRunAndIsNamed) {
    // The first case waits 0.6 s, which is 36 frames of 1/60 s; the first blink in frame 31 has
    // switched the bulb off by then. Most of the others fail before a frame is played, which is
    // why the blink count is still 0 in the static case.
    const std::vector<FailingCase> cases = {
        {"active", "example",
         R"({"wait": 0.6}, {"expect": {"path": "/Lamp/bulb", "active": true}})", "expect",
         "/Lamp/bulb active is false, expected true"},
        {"in hierarchy", "example",
         R"({"frames": 1}, {"expect": {"path": "/Lamp/bulb", "activeInHierarchy": false}})",
         "expect", "/Lamp/bulb activeInHierarchy is true, expected false"},
        {"field", "example",
         R"({"expect": {"path": "/Lamp:Blinker", "field": "interval", "equals": 2}})", "expect",
         "/Lamp:Blinker.interval is 0.5, expected 2"},
        {"static", "example", R"({"expect": {"static": "Blinker.blinks", "equals": 1}})", "expect",
         "Blinker.blinks is 0, expected 1"},
        {"scene", "example", R"({"expect": {"scene": "menu"}})", "expect",
         "the active scene is \"example\", expected \"menu\""},
        {"missing object", "example", R"({"expect": {"path": "/Nope", "active": true}})", "expect",
         "no object at /Nope"},
        {"missing component", "example",
         R"({"expect": {"path": "/Lamp/bulb:Blinker", "field": "interval", "equals": 1}})",
         "expect", "/Lamp/bulb has no Blinker"},
        {"missing prefs key", "example", R"({"expect": {"prefs": "coins", "equals": 1}})", "expect",
         "prefs has no key \"coins\""},
        {"unknown static", "example", R"({"set": {"static": "Blinker.blonks", "value": 1}})", "set",
         "no static field Blinker.blonks"},
        {"value of the wrong type", "example",
         R"({"set": {"path": "/Lamp:Blinker", "field": "interval", "value": "fast"}})", "set",
         "/Lamp:Blinker.interval: expected a number"},
        {"reference to nothing", "example",
         R"({"set": {"path": "/Lamp:Blinker", "field": "target", "value": "/Gone"}})", "set",
         "/Lamp:Blinker.target: no object at /Gone"},
        {"missing method", "example", R"({"call": "explode", "on": "Blinker"})", "call",
         "Blinker has no method \"explode\""},
        {"no target of that type", "example", R"({"call": "note", "on": "InputProbe"})", "call",
         "no active object has a InputProbe"},
        {"unknown type", "example", R"({"call": "reset", "on": "Blinkr"})", "call",
         "unknown component type \"Blinkr\""},
        {"argument missing", "probe", R"({"call": "note", "on": "/Probe:InputProbe"})", "call",
         "\"note\" takes an argument"},
        {"argument of the wrong type", "probe",
         R"({"call": "note", "on": "/Probe:InputProbe", "arg": 5})", "call",
         "arg: expected a string"},
        {"argument not taken", "example", R"({"call": "reset", "on": "Blinker", "arg": 1})", "call",
         "\"reset\" takes no argument"},
        {"read-only field", "probe",
         R"({"set": {"on": "InputProbe", "field": "twiceUpdates", "value": 4}})", "set",
         "InputProbe.twiceUpdates is read-only"},
        {"tag", "example", R"({"expect": {"path": "/Lamp", "tag": "lamp"}})", "expect",
         "/Lamp tag is \"Untagged\", expected \"lamp\""},
        {"enabled", "example", R"({"expect": {"on": "Blinker", "enabled": false}})", "expect",
         "Blinker enabled is true, expected false"},
        {"field by type", "example",
         R"({"expect": {"on": "Blinker", "field": "interval", "equals": 3}})", "expect",
         "Blinker.interval is 0.5, expected 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The five extra frames are the bait: if the run went on after the failure, there would be
        // another step event and a later frame in the dump.
        const Played run = play(script(c.steps + R"(, {"frames": 5})", c.start));
        const auto steps = run.events("step");
        ASSERT_FALSE(steps.empty());
        // The failing step is the last one traced, so the number of events is also its number.
        // With one good step before it there are two events, and the message must say step 2.
        const int failed = static_cast<int>(steps.size());
        const std::string place = "step " + std::to_string(failed) + " (\"" + c.keyword + "\"): ";

        EXPECT_EQ(run.report.exitCode, kExitStepFailed);
        for (int i = 0; i + 1 < failed; ++i) EXPECT_EQ(steps[i]["status"], "ok");
        EXPECT_EQ(steps.back()["status"], "failed");
        EXPECT_EQ(steps.back()["step"], c.keyword);
        // value() gives an empty text when there is no message, so the next check fails with a
        // readable result instead of an exception.
        const std::string why = steps.back().value("message", "");
        EXPECT_TRUE(why.starts_with(c.why)) << why;
        // Here the message must match whole: script path, step number with keyword, then the same
        // reason as in the trace.
        EXPECT_EQ(run.report.message, scriptFile().string() + ": " + place + why);
        // The run stopped at the failure, and the dump shows the state it failed in.
        ASSERT_TRUE(run.dump.has_value());
        // Equal frames show that the dump was taken at the failure and not after the five frames
        // that follow in the script.
        EXPECT_EQ((*run.dump)["frame"], steps.back()["frame"]);
    }
}

// ---------------------------------------------------------------- until

struct UntilCase {
    const char* name;
    std::string steps;
    int exitCode;
    long long frame;  // where the run ends
};

// The frames follow from the times at 60 frames a second: a timeout of 0.5 s ends in frame 30, and
// one of 1 s in frame 60. After a wait of 0.6 s, which is 36 frames, a timeout of 0.2 s adds 12
// and ends in frame 48; "blink 1" came in frame 31, before that step began, and is not looked at
// again. Frame 31 is at 31/60 = 0.516667 s, so the 0.51667 in the last case matches only within a
// tolerance.
TEST_F(ScriptRunnerTest, UntilPlaysUntilANewMatchingEventOrTheTimeout) {
    // At 1/60 s the first blink comes 0.5 s after the start in frame 1: in frame 31.
    const std::vector<UntilCase> cases = {
        {"stops in the frame of the match",
         R"({"until": {"kind": "log", "text": "blink 1"}, "timeout": 2})", kExitPassed, 31},
        {"every field must match",
         R"({"until": {"kind": "log", "level": "error", "text": "blink 1"}, "timeout": 1})",
         kExitStepFailed, 60},
        {"times out", R"({"until": {"text": "blink 9"}, "timeout": 0.5})", kExitStepFailed, 30},
        {"an event from before the step does not count",
         R"({"wait": 0.6}, {"until": {"text": "blink 1"}, "timeout": 0.2})", kExitStepFailed, 48},
        {"numbers match within a tolerance",
         R"({"until": {"text": "blink 1", "frame": 31.00001, "time": 0.51667}, "timeout": 1})",
         kExitPassed, 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Played run = play(script(c.steps));
        EXPECT_EQ(run.report.exitCode, c.exitCode) << run.report.message;
        // A timeout is a failed step, not a refused script, so there is a dump in both outcomes.
        ASSERT_TRUE(run.dump.has_value());
        EXPECT_EQ((*run.dump)["frame"], c.frame);
        // The exit code alone would also fit some other failure; the text shows that it was the
        // timeout.
        if (c.exitCode == kExitStepFailed) {
            EXPECT_NE(run.report.message.find("no trace event matched"), std::string::npos)
                << run.report.message;
        }
    }
}

// ---------------------------------------------------------------- the trace and the dump

TEST_F(ScriptRunnerTest, TheExampleScriptPassesAndTracesEveryStep) {
    // Plays the shipped script against the shipped assets instead of the copies in the test
    // folder.
    const fs::path file = repoAssets() / "scripts" / "example.json";
    // Read from the same file that is played, so the expected number of events follows the script
    // when steps are added.
    const json steps = json::parse(readFile(file))["steps"];
    const Played run = playFile(file, repoAssets());
    ASSERT_EQ(run.report.exitCode, kExitPassed) << run.report.message;

    const auto stepEvents = run.events("step");
    // Has to stop the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(stepEvents.size(), steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(stepEvents[i]["index"], i + 1);
        EXPECT_EQ(stepEvents[i]["status"], "ok");
        // The event carries the keyword of its step, and that keyword must be a key of the step
        // object in the script.
        EXPECT_TRUE(steps[i].contains(stepEvents[i]["step"].get<std::string>()));
        EXPECT_FALSE(stepEvents[i].contains("message"));
    }
    long long lastFrame = 0;
    // Every event has a frame, a time and a kind, and frames may repeat but not go back. The
    // ASSERT comes first because the reads after it need those keys.
    for (const json& e : run.trace) {
        ASSERT_TRUE(e.contains("frame") && e.contains("time") && e.contains("kind")) << e;
        EXPECT_GE(e["frame"].get<long long>(), lastFrame) << "events out of order: " << e;
        lastFrame = e["frame"].get<long long>();
    }
    const auto scenes = run.events("scene");
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes.front()["name"], "example");
    std::vector<std::string> blinks;
    for (const json& e : run.events("log")) {
        // Other texts may be logged too, so only those that start with "blink" are compared, in
        // the order they came.
        if (e["text"].get<std::string>().starts_with("blink")) blinks.push_back(e["text"]);
    }
    EXPECT_EQ(blinks, (std::vector<std::string>{"blink 1", "blink 2", "blink 3"}));
}

// A wait of 0.6 s plays 36 frames. With an interval of 0.5 s the first blink falls in frame 31 and
// a second would need about 30 more, so the count is 1 and the bulb is off.
TEST_F(ScriptRunnerTest, TheDumpHoldsStaticsObjectsAndFields) {
    const Played run = play(script(R"({"wait": 0.6})"));
    ASSERT_EQ(run.report.exitCode, kExitPassed) << run.report.message;
    const json& dump = *run.dump;
    EXPECT_EQ(dump["scene"], "example");
    EXPECT_EQ(dump["frame"], 36);
    // Every registered static is there; the game's own are checked by the game's tests.
    EXPECT_EQ(dump["statics"]["Blinker.blinks"], 1);

    const json lamp = run.object("/Lamp");
    ASSERT_FALSE(lamp.is_null());
    EXPECT_EQ(lamp["name"], "Lamp");
    EXPECT_EQ(lamp["tag"], "Untagged");
    // Compares the whole component list, so an extra field would fail as well. The reference to
    // the bulb is dumped as the path of its object.
    EXPECT_EQ(lamp["components"], json::parse(R"([{"type": "Blinker", "enabled": true,
                  "fields": {"target": "/Lamp/bulb", "interval": 0.5}}])"));
    const json bulb = run.object("/Lamp/bulb");
    ASSERT_FALSE(bulb.is_null());
    EXPECT_EQ(bulb["active"], false);
    EXPECT_EQ(bulb["activeInHierarchy"], false);
    // An object without components has an empty list, not null or a missing key.
    EXPECT_EQ(bulb["components"], json::array());
}

// The call step plays no frame itself. After two frames the cursor is grabbed, and the change
// shows up in frame 3, the first one the until step plays.
TEST_F(ScriptRunnerTest, TheCursorIsTracedWhenItChangesAndDumped) {
    const Played run = play(script(R"({"frames": 2}, {"call": "grabCursor", "on": "InputProbe"},
        {"until": {"kind": "cursor", "locked": true}, "timeout": 1},
        {"call": "grabCursor", "on": "InputProbe"}, {"frames": 3})",
                                   "probe"));
    ASSERT_EQ(run.report.exitCode, kExitPassed) << run.report.message;
    const auto cursor = run.events("cursor");
    // The script grabs the cursor a second time and plays three more frames, yet one event is all
    // there may be: the trace follows changes, not calls.
    ASSERT_EQ(cursor.size(), 1u) << "asking again for the same look writes nothing";
    EXPECT_EQ(cursor[0]["frame"], 3);
    EXPECT_EQ(cursor[0]["visible"], false);
    EXPECT_EQ(cursor[0]["locked"], true);
    EXPECT_EQ((*run.dump)["cursor"], json::parse(R"({"visible": false, "locked": true})"));

    // A run that never touches it dumps it shown and free, and traces nothing.
    const Played plain = play(script(R"({"frames": 2})", "probe"));
    EXPECT_TRUE(plain.events("cursor").empty());
    // The dump states the cursor even when the trace has no cursor event, so its absence there
    // does not mean unknown.
    EXPECT_EQ((*plain.dump)["cursor"], json::parse(R"({"visible": true, "locked": false})"));
}

TEST_F(ScriptRunnerTest, TheDumpGivesWorldAndLocalPoses) {
    // A script without steps still passes and writes a dump, which then shows the scene as it was
    // loaded.
    const Played run = play(script("", "posed"));
    ASSERT_EQ(run.report.exitCode, kExitPassed) << run.report.message;
    const json hand = run.object("/Arm/Hand");
    ASSERT_FALSE(hand.is_null());
    // A quarter turn about Y (left-handed) takes the local +X offset to world -Z.
    const json want = json::parse(R"({"position": [1, 2, 2], "rotation": [0, 90, 0],
        "localPosition": [1, 0, 0], "localRotation": [0, 0, 0], "scale": [2, 2, 2]})");
    // Only the keys listed in want are compared, and with a tolerance, because a world pose worked
    // out through a rotation is seldom exact. The arm stands at [1, 2, 3] and the turned offset
    // adds [0, 0, -1], which gives [1, 2, 2].
    for (auto it = want.begin(); it != want.end(); ++it) {
        EXPECT_TRUE(eng::data::jsonNear(hand[it.key()], it.value()))
            << it.key() << ": " << hand[it.key()] << ", expected " << it.value();
    }
}

// A kept object stays in the dump under its old path, but its scene is given as DontDestroyOnLoad
// instead of probe.
TEST_F(ScriptRunnerTest, TheDumpIncludesObjectsKeptAcrossLoads) {
    const Played run = play(script(R"({"call": "keep", "on": "InputProbe"})", "probe"));
    ASSERT_EQ(run.report.exitCode, kExitPassed) << run.report.message;
    const json probe = run.object("/Probe");
    ASSERT_FALSE(probe.is_null());
    EXPECT_EQ(probe["scene"], "DontDestroyOnLoad");
}

// ---------------------------------------------------------------- steps reach the game

TEST_F(ScriptRunnerTest, InputStepsEachPlayOneFrameTheScriptsSee) {
    // Each input step, then what the probe saw in the frame it played (field, dump value).
    struct Seen {
        std::string step;
        // Pairs of a probe field and the value expected in it, written as JSON text because it is
        // pasted into an expect step.
        std::vector<std::pair<std::string, std::string>> fields;
    };
    // The 9 updates at the end count the frames: three touch steps, one frame, two mouse steps,
    // two key steps and one last frame. The axis step adds none, so its value is still 0 right
    // after it and 0.25 only once a frame has been played.
    const std::vector<Seen> seen = {
        {R"({"touch": "began", "at": [100, 200]})",
         {{"touchPhase", "0"}, {"touchAt", "[100, 200]"}}},
        {R"({"touch": "moved", "at": [150, 250]})",
         {{"touchPhase", "1"}, {"touchAt", "[150, 250]"}}},
        {R"({"touch": "ended", "at": [150, 250]})", {{"touchPhase", "3"}}},
        {R"({"frames": 1})", {{"touchPhase", "-1"}}},
        {R"({"mouse": 1, "down": true})", {{"mouseHeld", "true"}}},
        {R"({"mouse": 1, "up": true})", {{"mouseHeld", "false"}}},
        {R"({"key": "space", "down": true})", {{"keyHeld", "true"}}},
        {R"({"key": "space", "up": true})", {{"keyHeld", "false"}}},
        {R"({"axis": "Horizontal", "value": 0.25})", {{"horizontal", "0"}}},  // no frame yet
        {R"({"frames": 1})", {{"horizontal", "0.25"}, {"updates", "9"}}},
    };
    std::string steps;
    for (const auto& s : seen) {
        steps += (steps.empty() ? "" : ", ") + s.step;
        for (const auto& [field, value] : s.fields) {
            // The expect steps are put between the input steps and must not play frames of their
            // own, or each check would look one frame too late and the count of 9 would not come
            // out.
            steps += R"(, {"expect": {"path": "/Probe:InputProbe", "field": ")" + field +
                     R"(", "equals": )" + value + "}}";
        }
    }
    const Played run = play(script(steps, "probe"));
    EXPECT_EQ(run.report.exitCode, kExitPassed) << run.report.message;
}

// Each script writes through one way of addressing and reads back through expect. The lamp script
// also shows that a 2 set in JSON equals 2.0, that null clears a reference, and that reset brings
// the static count from 7 to 0.
TEST_F(ScriptRunnerTest, CallAndSetReachMethodsFieldsAndStatics) {
    const Played lamp = play(script(R"(
        {"set": {"static": "Blinker.blinks", "value": 7}},
        {"expect": {"static": "Blinker.blinks", "equals": 7}},
        {"set": {"path": "/Lamp:Blinker", "field": "interval", "value": 2}},
        {"expect": {"path": "/Lamp:Blinker", "field": "interval", "equals": 2.0}},
        {"set": {"path": "/Lamp:Blinker", "field": "target", "value": null}},
        {"expect": {"path": "/Lamp:Blinker", "field": "target", "equals": null}},
        {"call": "reset", "on": "Blinker"},
        {"expect": {"static": "Blinker.blinks", "equals": 0}})"));
    EXPECT_EQ(lamp.report.exitCode, kExitPassed) << lamp.report.message;

    // A static written at the edge of its range, then counted on by the game.
    const Played edge = play(script(R"(
        {"set": {"static": "Blinker.blinks", "value": 2147483647}},
        {"call": "blink", "on": "Blinker"},
        {"expect": {"static": "Blinker.blinks", "equals": 0}})"));
    // 2147483647 is the largest 32-bit signed integer, so the next blink has no room to count up;
    // the count is expected to start again at 0.
    EXPECT_EQ(edge.report.exitCode, kExitPassed) << edge.report.message;

    const Played probe = play(script(R"(
        {"call": "note", "on": "/Probe:InputProbe", "arg": "hi"},
        {"expect": {"path": "/Probe:InputProbe", "field": "noted", "equals": "hi"}},
        {"set": {"on": "InputProbe", "field": "noted", "value": "by type"}},
        {"expect": {"on": "InputProbe", "field": "noted", "equals": "by type"}},
        {"expect": {"on": "/Probe:InputProbe", "enabled": true}},
        {"expect": {"path": "/Probe", "tag": "Untagged"}},
        {"set": {"path": "/Probe", "position": [1, 2, 3]}},
        {"expect": {"path": "/Probe", "position": [1, 2, 3]}})",
                                     "probe"));
    // Covers what the lamp script does not: an argument passed to a method, a component found by
    // its type alone, and an object moved by its path and read back.
    EXPECT_EQ(probe.report.exitCode, kExitPassed) << probe.report.message;
}

TEST_F(ScriptRunnerTest, TheSeedDecidesTheRunsRandomNumbers) {
    // Plays one roll and returns the number from the dump. The seed comes in as a piece of JSON
    // with its trailing comma, or as an empty string to leave the field out.
    auto rolled = [this](const std::string& seed) {
        const Played run = play(R"({"start": "probe", )" + seed +
                                R"("steps": [{"call": "roll", "on": "InputProbe"}]})");
        // Has to be an EXPECT: an ASSERT returns without a value, which does not compile in a
        // lambda that returns an int.
        EXPECT_EQ(run.report.exitCode, kExitPassed) << run.report.message;
        // The probe scene holds one object with one component, so the first of each is the
        // InputProbe.
        return (*run.dump)["objects"][0]["components"][0]["fields"]["rolled"].get<int>();
    };
    EXPECT_EQ(rolled(R"("seed": 5, )"), rolled(R"("seed": 5, )"));
    EXPECT_NE(rolled(R"("seed": 5, )"), rolled(R"("seed": 6, )"));
    EXPECT_EQ(rolled(""), rolled(R"("seed": 0, )")) << "a script without a seed starts from 0";
}

// ---------------------------------------------------------------- preferences

TEST_F(ScriptRunnerTest, PrefsLastAcrossRunsOnlyWithAPrefsFile) {
    const fs::path prefs = dir_ / "prefs" / "prefs.json";
    fs::create_directories(prefs.parent_path());
    // One value for each type the script stores: a whole number, a fraction and a text. The same
    // steps are used in both runs, so what was written and what was read back face equal checks.
    const std::string expectAll = R"(
        {"expect": {"prefs": "coins", "equals": 5}},
        {"expect": {"prefs": "volume", "equals": 0.5}},
        {"expect": {"prefs": "name", "equals": "Goo"}})";

    const Played first = play(
        R"({"start": "example", "prefs": {"coins": 5, "volume": 0.5, "name": "Goo"},
            "steps": [)" +
            expectAll + "]}",
        prefs);
    ASSERT_EQ(first.report.exitCode, kExitPassed) << first.report.message;
    // Each of the three start values leaves one event in the trace.
    EXPECT_EQ(first.events("prefs").size(), 3u);

    // This script has no "prefs" field, so the values can only come from the file the first run
    // wrote.
    const Played second = play(script(expectAll), prefs);
    EXPECT_EQ(second.report.exitCode, kExitPassed) << second.report.message;
    // Taken after the second run, so the comparison at the end covers just the runs that were
    // given no prefs file.
    const std::string kept = readFile(prefs);

    // Without a file the store lives in memory: nothing reaches the next run or the file.
    const Played inMemory =
        play(R"({"start": "example", "prefs": {"coins": 1}, "steps": [{"frames": 1}]})");
    EXPECT_EQ(inMemory.report.exitCode, kExitPassed) << inMemory.report.message;
    const Played after = play(script(R"({"expect": {"prefs": "coins", "equals": 1}})"));
    // Had the value 1 been kept anywhere in the process, this step would pass; it fails because
    // each run without a file starts with an empty store.
    EXPECT_EQ(after.report.exitCode, kExitStepFailed);
    EXPECT_EQ(readFile(prefs), kept);
}

}  // namespace
}  // namespace player

namespace player {
namespace {

/// Casts the main camera's ray under each new touch, as the activities do, and notes the hit.
class Picker : public eng::Script {
  public:
    // Stays empty until a touch begins, and a ray that meets no collider writes "(nothing)", so a
    // miss differs from a touch that never came.
    std::string picked;
    // Counts the frames in which the first touch moved, wherever it is on the screen.
    int moves = 0;
    void update() override {
        if (input().touchCount() == 0) return;
        const eng::Touch& t = input().getTouch(0);
        // Counted before the return for other phases, or a drag would leave no mark.
        if (t.phase == eng::TouchPhase::Moved) ++moves;
        if (t.phase != eng::TouchPhase::Began) return;
        const eng::Camera* camera = eng::Camera::main(runtime());
        auto* physics = runtime().findModule<eng::Physics>();
        // Without a main camera or a physics module there is no ray to cast, and the text from the
        // last touch stays as it was.
        if (!camera || !physics) return;
        auto hit = physics->raycast(camera->screenPointToRay(t.position));
        picked = hit ? hit->collider->gameObject().name() : "(nothing)";
    }
};

// Adds a scene with a camera, colliders and a button, so that steps can aim at objects by name or
// path and the result can be read from Picker and InputProbe.
class AimSteps : public ScriptRunnerTest {
  protected:
    // The base SetUp goes first: it creates the asset folder and registers the types this scene
    // uses alongside Picker.
    void SetUp() override {
        ScriptRunnerTest::SetUp();
        types_.add<Picker, eng::Script>("Picker")
            .field("picked", &Picker::picked)
            .field("moves", &Picker::moves);
        // The camera stands 10 in front of the cube's plane. With a 60 degree view it sees about
        // 5.8 up and down there (10 times tan 30), so the cube at x = 1 is in view but off the
        // centre, and Far at x = 500 is well outside. Clicking Go calls note on the probe with
        // "clicked", which makes the click visible to an expect step.
        writeFile(assets() / "scenes" / "aim.json", R"({"name": "aim", "objects": [
            {"name": "Eye", "tag": "MainCamera", "position": [0, 0, -10],
             "components": [{"type": "Camera", "fieldOfView": 60}]},
            {"name": "Cube", "position": [1, 0, 0],
             "components": [{"type": "BoxCollider"}, {"type": "Picker"}]},
            {"name": "Far", "position": [500, 0, 0], "components": [{"type": "BoxCollider"}]},
            {"name": "Hidden", "active": false, "components": [{"type": "BoxCollider"}]},
            {"name": "Probe", "components": [{"type": "InputProbe"}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Go", "components": [
                    {"type": "UIRect", "anchorMin": [0.5, 0.1], "anchorMax": [0.5, 0.1],
                     "sizeDelta": [300, 120]},
                    {"type": "Image", "color": "#ff8fc8"},
                    {"type": "Button", "onClickTargets": ["/Probe:InputProbe"],
                     "onClickMethods": ["note"], "onClickArgs": ["clicked"]}]}]}]})");
    }
};

// A drag of 10 frames must give exactly 10 moved frames, and as the count runs from the start of
// the scene, the tap and the click before it may add none. After the hold the probe last saw phase
// 3, so the step ends its own touch.
TEST_F(AimSteps, TapsAndClicksLandOnWhatTheyAimAt) {
    Played p = play(script(R"(
        {"tap": "Cube"},
        {"expect": {"path": "/Cube:Picker", "field": "picked", "equals": "Cube"}},
        {"click": "/Canvas/Go"},
        {"expect": {"path": "/Probe:InputProbe", "field": "noted", "equals": "clicked"}},
        {"drag": "Cube", "to": "/Canvas/Go", "frames": 10},
        {"expect": {"path": "/Cube:Picker", "field": "moves", "equals": 10}},
        {"hold": "Cube", "frames": 5},
        {"expect": {"path": "/Probe:InputProbe", "field": "touchPhase", "equals": 3}})",
                           "aim"));
    EXPECT_EQ(p.report.exitCode, kExitPassed) << p.report.message;
}

// The scripts are well formed, but whether a target exists, is active and is on screen is known
// only in the running scene. These runs therefore end with a failed step and not as malformed.
TEST_F(AimSteps, TargetsThatCannotBeAimedAtFailTheStep) {
    struct Case {
        const char* step;
        const char* mustMention;
    };
    // The drag starts on a good target and has only its destination off screen, so both ends have
    // to be checked.
    const Case cases[] = {
        {R"({"tap": "Nowhere"})", "no object \"Nowhere\""},
        {R"({"tap": "/Hidden"})", "inactive"},
        {R"({"press": "Far"})", "off screen"},
        {R"({"drag": "Cube", "to": "Far", "seconds": 0.1})", "off screen"},
    };
    for (const auto& c : cases) {
        Played p = play(script(c.step, "aim"));
        EXPECT_EQ(p.report.exitCode, kExitStepFailed) << c.step;
        EXPECT_NE(p.report.message.find(c.mustMention), std::string::npos)
            << c.step << ": " << p.report.message;
    }
    // Neither "frames" nor "seconds" is given. That can be seen from the script alone, so it is
    // refused as malformed, unlike the cases in the loop.
    Played p = play(script(R"({"hold": "Cube"})", "aim"));
    EXPECT_EQ(p.report.exitCode, kExitMalformed) << "a hold needs its length";
}

}  // namespace
}  // namespace player

namespace player {
namespace {

// One step may hold several pose checks, and all have to be true. The same numbers as in the dump
// test are used, so expect and dump must agree on world and local values.
TEST_F(ScriptRunnerTest, ExpectChecksPosesAsTheDumpReportsThem) {
    Played held = play(script(R"(
        {"expect": {"path": "/Arm/Hand", "localPosition": [1, 0, 0], "position": [1, 2, 2],
                    "rotation": [0, 90, 0], "scale": [2, 2, 2], "active": true}})",
                              "posed"));
    EXPECT_EQ(held.report.exitCode, kExitPassed) << held.report.message;

    Played failed =
        play(script(R"({"expect": {"path": "/Arm/Hand", "position": [1, 0, 0]}})", "posed"));
    // [1, 0, 0] is the hand's local position, while "position" means the world one, [1, 2, 2], so
    // the step fails.
    EXPECT_EQ(failed.report.exitCode, kExitStepFailed);
    EXPECT_NE(failed.report.message.find("/Arm/Hand position"), std::string::npos)
        << failed.report.message;

    Played malformed =
        play(script(R"({"expect": {"path": "/Arm/Hand", "position": [1, 0]}})", "posed"));
    // Two numbers are not a position, which is a fault of the script and is found before the scene
    // is played.
    EXPECT_EQ(malformed.report.exitCode, kExitMalformed);
}

TEST_F(ScriptRunnerTest, WithinWidensTheComparisonAndExistsAsksForAnObjectOrNone) {
    struct Case {
        const char* name;
        std::string step;
        int exitCode;
        // Empty for the cases that pass.
        std::string why;
    };
    // With a width of 0.25, 1.2 and 1.9 lie 0.2 and 0.1 from the true 1 and 2 and pass, while 1.3
    // is 0.3 away and fails. A missing object makes other checks fail, but it is just what
    // "exists": false asks for. "exists" stands alone with its path, so another check beside it is
    // refused as an unknown field.
    const std::vector<Case> cases = {
        {"a pose within",
         R"({"expect": {"path": "/Arm/Hand", "position": [1.2, 1.9, 2], "within": 0.25}})",
         kExitPassed, ""},
        {"a pose outside",
         R"({"expect": {"path": "/Arm/Hand", "position": [1.3, 2, 2], "within": 0.25}})",
         kExitStepFailed, "/Arm/Hand position is"},
        {"a field within",
         R"({"expect": {"path": "/Arm/Hand", "scale": [2.05, 2, 2], "within": 0.1, "active": true}})",
         kExitPassed, ""},
        {"a negative width",
         R"({"expect": {"path": "/Arm/Hand", "position": [1, 2, 2], "within": -1}})",
         kExitMalformed, "field \"within\": expected a number 0 or above"},
        {"none there", R"({"expect": {"path": "/Arm/Nope", "exists": false}})", kExitPassed, ""},
        {"one there", R"({"expect": {"path": "/Arm/Hand", "exists": true}})", kExitPassed, ""},
        {"one where none should be", R"({"expect": {"path": "/Arm/Hand", "exists": false}})",
         kExitStepFailed, "/Arm/Hand exists, expected none"},
        {"none where one should be", R"({"expect": {"path": "/Arm/Nope", "exists": true}})",
         kExitStepFailed, "no object at /Arm/Nope"},
        {"exists with a pose", R"({"expect": {"path": "/Arm", "exists": true, "active": true}})",
         kExitMalformed, "unknown field \"active\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Played run = play(script(c.step, "posed"));
        EXPECT_EQ(run.report.exitCode, c.exitCode) << run.report.message;
        // find() with an empty text returns 0, so this check holds for the passing cases without a
        // branch of its own.
        EXPECT_NE(run.report.message.find(c.why), std::string::npos) << run.report.message;
    }
}

}  // namespace
}  // namespace player
