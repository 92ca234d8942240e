/*
 * Checks the preferences store against real files: typed values written through one Preferences
 * object are read back by a second one opened on the same path, which plays the part of a restart.
 * The fixture gives each of its tests a folder of its own, and small helpers read, write and list
 * files there, so tests can look at bytes and names as well as values. Error lines are caught by a
 * recorder on the fixture's log, and changes by a listener on its trace. The default path is
 * tested without a store, by setting environment variables under a guard that restores them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Trace.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Copies the file unchanged, NUL bytes and line ends included. A file that cannot be opened gives
// an empty string, just as an empty file does.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replaces whatever the file held. The stream closes on return, so a store opened next sees all
// the bytes. The folder must exist already, as a failed open goes unreported.
void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Lists one level only, folders included. Sorted because a directory iterator promises no order,
// and tests compare the whole list.
std::vector<fs::path> filesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Finds the copies by name alone: for prefs.json it takes each entry beside it that starts with
// "prefs.json.corrupt-", whatever follows.
std::vector<fs::path> asideCopies(const fs::path& file) {
    std::vector<fs::path> found;
    std::string prefix = file.filename().string() + ".corrupt-";
    for (const fs::path& p : filesIn(file.parent_path())) {
        if (p.filename().string().starts_with(prefix)) found.push_back(p);
    }
    return found;
}

// Lets floats be compared by bits, since == takes -0.0 and 0.0 as equal and a NaN as unequal to
// itself.
std::uint32_t bitsOf(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

class PreferencesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test's name keep tests that run at the same time apart. A folder
        // left by an earlier process with the same id is cleared first, and prefs.json itself is
        // not made, so a test starts without a file.
        dir_ = fs::temp_directory_path() /
               ("slime-prefs-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "prefs.json";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The log and the trace belong to the fixture, so they outlive each store made inside a test
    // body, including what a store does in its destructor.
    Log log_;
    Trace trace_;
    fs::path dir_;
    fs::path file_;
};

TEST_F(PreferencesTest, ValuesSurviveARestartExactly) {
    struct Case {
        std::string key;
        std::variant<int, float, std::string> value;
    };
    // Values at the edges of each type, where a round trip through text is likely to lose
    // something. JSON has no number for infinity, and the string with a NUL inside is given its
    // length, 3, because it would otherwise end after the "a".
    const std::vector<Case> cases = {
        {"int.zero", 0},
        {"int.negative", -42},
        {"int.min", std::numeric_limits<int>::min()},
        {"int.max", std::numeric_limits<int>::max()},
        {"float.tenth", 0.1f},
        {"float.whole", 1.0f},
        {"float.negativeZero", -0.0f},
        {"float.tiny", std::numeric_limits<float>::denorm_min()},
        {"float.max", std::numeric_limits<float>::max()},
        {"float.infinity", -std::numeric_limits<float>::infinity()},
        {"string.empty", std::string()},
        {"string.unicode", std::string("glitter slime \xC3\xA9\xE2\x98\x83 \xF0\x9F\x8D\xAE")},
        {"string.escapes", std::string("quote\" backslash\\ newline\n tab\t")},
        {"string.nul", std::string("a\0b", 3)},
        {"", std::string("the empty key is a key too")},
        {"\xE2\x98\x83 key", 7},
    };
    {
        Preferences prefs(log_, trace_);
        ASSERT_TRUE(prefs.open(file_));
        for (const Case& c : cases) {
            // The visitor is compiled once per type, and if constexpr leaves out the setters that
            // do not match; a plain if would not compile, as setInt cannot take a string.
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, int>) prefs.setInt(c.key, v);
                    if constexpr (std::is_same_v<T, float>) prefs.setFloat(c.key, v);
                    if constexpr (std::is_same_v<T, std::string>) prefs.setString(c.key, v);
                },
                c.value);
        }
        prefs.save();
        EXPECT_FALSE(prefs.dirty());
    }
    Preferences again(log_, trace_);
    ASSERT_TRUE(again.open(file_));
    for (const Case& c : cases) {
        SCOPED_TRACE("key \"" + c.key + "\"");
        ASSERT_TRUE(again.hasKey(c.key));
        if (auto* i = std::get_if<int>(&c.value)) {
            // The fallbacks 12345 and 9.5 are not among the stored values, so a read that fell
            // back cannot pass for one that found its key.
            EXPECT_EQ(again.getInt(c.key, 12345), *i);
            EXPECT_EQ(again.getFloat(c.key, 9.5f), 9.5f) << "an int must stay an int";
        } else if (auto* f = std::get_if<float>(&c.value)) {
            // Compared by bits, or a -0.0 that came back as 0.0 would pass.
            EXPECT_EQ(bitsOf(again.getFloat(c.key, 9.5f)), bitsOf(*f));
            EXPECT_EQ(again.getInt(c.key, 12345), 12345) << "a float must stay a float";
        } else {
            EXPECT_EQ(again.getString(c.key, "fallback"), std::get<std::string>(c.value));
        }
    }
}

TEST_F(PreferencesTest, NanSurvivesARestart) {
    {
        Preferences prefs(log_, trace_);
        prefs.open(file_);
        // Saved when the store goes out of scope. JSON has no NaN either, and the fallback below
        // is an ordinary number, so isnan can only be true if the stored value came back.
        prefs.setFloat("best", std::numeric_limits<float>::quiet_NaN());
    }
    Preferences again(log_, trace_);
    ASSERT_TRUE(again.open(file_));
    EXPECT_TRUE(std::isnan(again.getFloat("best", 1.0f)));
}

TEST_F(PreferencesTest, ReadsOfAnotherTypeOrAMissingKeyGiveTheFallback) {
    Preferences prefs(log_, trace_);
    prefs.setInt("coins", 3);
    prefs.setFloat("volume", 0.5f);
    // Text that looks like a number is still a string: getInt and getFloat must not convert it.
    prefs.setString("name", "7");

    EXPECT_EQ(prefs.getFloat("coins", -1.0f), -1.0f);
    EXPECT_EQ(prefs.getString("coins", "none"), "none");
    EXPECT_EQ(prefs.getInt("volume", -1), -1);
    EXPECT_EQ(prefs.getString("volume", "none"), "none");
    EXPECT_EQ(prefs.getInt("name", -1), -1);
    EXPECT_EQ(prefs.getFloat("name", -1.0f), -1.0f);
    EXPECT_EQ(prefs.getInt("missing", -1), -1);
    EXPECT_FALSE(prefs.hasKey("missing"));
    EXPECT_FALSE(prefs.hasKey("coin")) << "lookups are exact, not by prefix";

    // The last write decides the type.
    prefs.setString("coins", "many");
    EXPECT_EQ(prefs.getInt("coins", -1), -1);
    EXPECT_EQ(prefs.getString("coins"), "many");
}

TEST_F(PreferencesTest, DeletionsArePersisted) {
    {
        Preferences prefs(log_, trace_);
        prefs.open(file_);
        prefs.setInt("a", 1);
        prefs.setInt("b", 2);
        prefs.setInt("c", 3);
        // With "b" already in the file, the deletion below is a change of its own, which the end
        // of the block has to write. Were all of it saved at once, "b" would never have reached
        // the file.
        prefs.save();
        prefs.deleteKey("b");
        EXPECT_FALSE(prefs.hasKey("b"));
        EXPECT_TRUE(prefs.dirty());
    }
    {
        Preferences prefs(log_, trace_);
        prefs.open(file_);
        EXPECT_EQ(prefs.getInt("a"), 1);
        EXPECT_FALSE(prefs.hasKey("b"));
        EXPECT_EQ(prefs.getInt("c"), 3);
        // No save follows, so the third store sees the keys gone only if the destructor writes an
        // emptied store too.
        prefs.deleteAll();
        EXPECT_FALSE(prefs.hasKey("a"));
        EXPECT_FALSE(prefs.hasKey("c"));
    }
    Preferences prefs(log_, trace_);
    prefs.open(file_);
    EXPECT_FALSE(prefs.hasKey("a"));
    EXPECT_FALSE(prefs.hasKey("c"));
}

TEST_F(PreferencesTest, OnlyRealChangesMakeTheStoreDirty) {
    Preferences prefs(log_, trace_);
    ASSERT_TRUE(prefs.open(file_));
    EXPECT_FALSE(prefs.dirty());
    prefs.deleteKey("missing");
    EXPECT_FALSE(prefs.dirty());

    prefs.setFloat("tilt", 0.0f);
    prefs.save();
    prefs.setFloat("tilt", 0.0f);
    EXPECT_FALSE(prefs.dirty());
    prefs.setFloat("tilt", -0.0f);
    EXPECT_TRUE(prefs.dirty()) << "-0.0 equals 0.0 but is another value to keep";
    // Saving clears the flag, so the check below answers for setInt alone.
    prefs.save();
    prefs.setInt("tilt", 0);
    EXPECT_TRUE(prefs.dirty()) << "the same number as another type is a change";
}

TEST_F(PreferencesTest, AStoreWithoutAFileWritesNothing) {
    {
        Preferences prefs(log_, trace_);
        prefs.setInt("a", 1);
        prefs.save();
        EXPECT_EQ(prefs.getInt("a"), 1);
    }
    EXPECT_TRUE(filesIn(dir_).empty());
}

TEST_F(PreferencesTest, SaveCreatesMissingDirectoriesAndLeavesOnlyTheFile) {
    fs::path nested = dir_ / "a" / "b" / "prefs.json";
    {
        Preferences prefs(log_, trace_);
        ASSERT_TRUE(prefs.open(nested));
        prefs.setInt("a", 1);
        // No explicit save: leaving the game must not lose the last frame's change.
    }
    // An exact match of the listing shows that no temporary file stays beside the saved one.
    EXPECT_EQ(filesIn(nested.parent_path()), std::vector<fs::path>{nested});
    json doc = json::parse(readBytes(nested));
    // Pins the format on disk, in which each value is wrapped in an object naming its type. Both
    // sides are parsed first, so spacing and key order do not matter.
    EXPECT_EQ(doc, json::parse(R"({"version": 1, "values": {"a": {"int": 1}}})"));
}

TEST_F(PreferencesTest, CorruptFilesAreSetAsideIntactAndTheStoreStartsEmpty) {
    const std::string good =
        R"({"version": 1, "values": {"coins": {"int": 3}, "n": {"string": "x"}}})";
    struct Case {
        const char* name;
        std::string bytes;
        const char* problem;  // what the error line must say was wrong
    };
    // The number cases fail at different limits: 4294967296 is 2^32, above the largest 32-bit int,
    // 2147483647; 1e300 fits a double but not a float, which ends near 3.4e38; 1e400 is beyond a
    // double too, so the parser itself refuses it. The 100000 open brackets must be turned down by
    // a depth limit rather than followed to the end.
    const std::vector<Case> cases = {
        {"not JSON", "coins=3\n", "not valid JSON"},
        {"empty file", "", "not valid JSON"},
        {"truncated write", good.substr(0, good.size() / 2), "not valid JSON"},
        {"JSON array", "[1, 2, 3]", "top level is a JSON array"},
        {"no values", R"({"version": 1})", "\"values\" is missing"},
        {"values not an object", R"({"version": 1, "values": [1]})", "\"values\" is a JSON array"},
        {"newer version", R"({"version": 2, "values": {}})", "unsupported \"version\" 2"},
        {"bare value", R"({"version": 1, "values": {"coins": 3}})", "value \"coins\": expected"},
        {"int as string", R"({"version": 1, "values": {"coins": {"int": "3"}}})",
         "value \"coins\": \"int\" holds \"3\""},
        {"int with fraction", R"({"version": 1, "values": {"coins": {"int": 1.5}}})",
         "not a whole number"},
        {"int too large", R"({"version": 1, "values": {"coins": {"int": 4294967296}}})",
         "out of range"},
        {"float too large", R"({"version": 1, "values": {"v": {"float": 1e300}}})", "out of range"},
        {"beyond a double", R"({"version": 1, "values": {"v": {"float": 1e400}}})",
         "not valid JSON: number overflow"},
        {"nested without end",
         R"({"version": 1, "values": {"v": )" + std::string(100000, '[') + "}}", "nested deeper"},
        {"two tags", R"({"version": 1, "values": {"v": {"int": 1, "float": 1.0}}})",
         "value \"v\": expected"},
        {"unknown tag", R"({"version": 1, "values": {"v": {"bool": true}}})",
         "unknown type \"bool\""},
        {"broken UTF-8", "{\"version\": 1, \"values\": {\"n\": {\"string\": \"\xC3\"}}}",
         "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty folder, or copies set aside by earlier cases would break
        // the count of exactly one.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        writeBytes(file_, c.bytes);
        LogRecorder recorder(log_);

        Preferences prefs(log_, trace_);
        EXPECT_FALSE(prefs.open(file_));
        EXPECT_FALSE(prefs.hasKey("coins")) << "nothing of a rejected file is loaded";

        std::vector<fs::path> aside = asideCopies(file_);
        ASSERT_EQ(aside.size(), 1u);
        // The file was moved, not copied: nothing is left under the old name, and the bytes are
        // unchanged under the new one.
        EXPECT_FALSE(fs::exists(file_));
        EXPECT_EQ(readBytes(aside[0]), c.bytes);
        EXPECT_TRUE(recorder.containsError(file_.string())) << "names the file";
        EXPECT_TRUE(recorder.containsError(c.problem)) << "says what was wrong";
        EXPECT_TRUE(recorder.containsError(aside[0].string())) << "says where it went";

        // The store goes on and writes a fresh file, leaving the copy alone.
        prefs.setInt("coins", 9);
        prefs.save();
        EXPECT_EQ(readBytes(aside[0]), c.bytes);
        Preferences again(log_, trace_);
        EXPECT_TRUE(again.open(file_));
        EXPECT_EQ(again.getInt("coins"), 9);
    }
}

TEST_F(PreferencesTest, ASecondCorruptFileDoesNotReplaceTheFirstCopy) {
    for (const std::string bytes : {"first {", "second ["}) {
        // The first round moved its file aside, so this makes a new one at the same path, and the
        // second open has to find a name that is still free.
        writeBytes(file_, bytes);
        Preferences prefs(log_, trace_);
        EXPECT_FALSE(prefs.open(file_));
    }
    std::vector<std::string> kept;
    for (const fs::path& p : asideCopies(file_)) kept.push_back(readBytes(p));
    // The names of the copies need not sort in the order they were made, so the contents are put
    // in order before comparing.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first {", "second ["}));
}

TEST_F(PreferencesTest, AFileThatIsNotAPlainFileIsNeitherReadOnNorMovedNorOverwritten) {
    // Each exists where the file should be, yet cannot be read as one; a FIFO without a writer
    // and an endless device must neither block the start of the game nor be read without end.
    enum class Kind { Folder, Fifo, Oversized };
    for (Kind kind : {Kind::Folder, Kind::Fifo, Kind::Oversized}) {
        SCOPED_TRACE(static_cast<int>(kind));
        // Clears what the round before left, since the store is expected to leave it in place.
        fs::remove_all(file_);
        const char* says = "";
        switch (kind) {
            case Kind::Folder:
                fs::create_directories(file_);
                says = "is a folder, not a file";
                break;
            case Kind::Fifo:
                ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0);
                says = "is not a regular file";
                break;
            case Kind::Oversized:
                // 2 << 20 is 2097152 bytes of spaces, past the size the store accepts. The unnamed
                // stream closes at the end of the statement, so the file is complete before it is
                // opened.
                std::ofstream(file_) << std::string(2 << 20, ' ');
                says = "bytes, more than";
                break;
        }
        LogRecorder recorder(log_);
        {
            Preferences prefs(log_, trace_);
            EXPECT_FALSE(prefs.open(file_));
            EXPECT_TRUE(recorder.containsError(file_.string()));
            EXPECT_TRUE(recorder.containsError(says));
            prefs.setInt("coins", 1);
            EXPECT_EQ(prefs.getInt("coins"), 1);
            // An empty path means the store is bound to no file: it still keeps values in memory,
            // but the change above will not be written.
            EXPECT_TRUE(prefs.file().empty()) << "a later save must not try to replace it";
        }
        // Checked after the store is destroyed with a change pending, so an attempt to save on the
        // way out would show here.
        EXPECT_FALSE(recorder.containsError("Could not save"));
        EXPECT_TRUE(fs::exists(file_));
        EXPECT_TRUE(asideCopies(file_).empty());
    }
}

TEST_F(PreferencesTest, TemporariesLeftByKilledSavesAreRemovedAtTheNextStart) {
    // The child exists only to supply a process id that was real and is now unused. It leaves
    // through _exit so that it runs none of the test program's exit handlers.
    const pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ASSERT_GT(dead, 0);
    ::waitpid(dead, nullptr, 0);  // reaped: its pid names no process now
    const std::string base = file_.filename().string() + ".tmp-";
    // A temporary bearing this process's own id is stale as well: no save is under way here, so it
    // must come from an earlier process that had the same id.
    const fs::path stale[] = {dir_ / (base + std::to_string(dead)),
                              dir_ / (base + std::to_string(::getpid()))};
    // Three names that must stay: one whose process is alive, one that belongs to another file,
    // and one whose ending is not a process id.
    const fs::path kept[] = {dir_ / (base + "1"),  // a live writer's (pid 1 always runs)
                             dir_ / "other.json.tmp-5", dir_ / (base + "x")};
    for (const auto& f : stale) std::ofstream(f) << "half a save";
    for (const auto& f : kept) std::ofstream(f) << "not ours to remove";
    std::ofstream(file_) << R"({"version": 1, "values": {"coins": {"int": 3}}})";

    Preferences prefs(log_, trace_);
    ASSERT_TRUE(prefs.open(file_));
    EXPECT_EQ(prefs.getInt("coins"), 3);
    for (const auto& f : stale) EXPECT_FALSE(fs::exists(f)) << f;
    for (const auto& f : kept) EXPECT_TRUE(fs::exists(f)) << f;
}

TEST_F(PreferencesTest, AFailedSaveLogsAndKeepsEverythingForTheNextTry) {
    // A plain file in the middle of the path makes the save fail for any user, root included,
    // which taking away write permission would not.
    fs::path blocker = dir_ / "blocker";
    writeBytes(blocker, "a file where a directory should be");
    fs::path file = blocker / "prefs.json";
    LogRecorder recorder(log_);

    Preferences prefs(log_, trace_);
    EXPECT_TRUE(prefs.open(file)) << "nothing there yet is not an error";
    prefs.setInt("coins", 5);
    prefs.setString("name", "Goo");
    prefs.save();

    EXPECT_TRUE(recorder.containsError("Could not save preferences to \"" + file.string() + "\""));
    EXPECT_TRUE(recorder.containsError(std::make_error_code(std::errc::not_a_directory).message()))
        << "names the OS error";
    EXPECT_TRUE(prefs.dirty());
    EXPECT_EQ(prefs.getInt("coins"), 5);
    EXPECT_EQ(prefs.getString("name"), "Goo");

    // With the blocker gone, the same save can create the folder it needs. No value is set again,
    // so what reaches the file is what the store kept after the failure.
    fs::remove(blocker);
    prefs.save();
    EXPECT_FALSE(prefs.dirty());
    Preferences again(log_, trace_);
    ASSERT_TRUE(again.open(file));
    EXPECT_EQ(again.getInt("coins"), 5);
    EXPECT_EQ(again.getString("name"), "Goo");
}

// A web page copies the file to lasting storage after each save it sees counted: a count that
// moved without a write would copy nothing new, one that stayed after a write would lose it.
TEST_F(PreferencesTest, TheSaveCountMovesOnlyWhenTheFileWasWritten) {
    Preferences prefs(log_, trace_);
    prefs.setInt("a", 1);
    prefs.save();
    EXPECT_EQ(prefs.saveCount(), 0u) << "no file bound";

    fs::path blocker = dir_ / "blocker";
    writeBytes(blocker, "a file where a directory should be");
    // Opening succeeds because there is no file yet; the failure comes only when the save tries to
    // create the folder.
    ASSERT_TRUE(prefs.open(blocker / "prefs.json"));
    prefs.setInt("a", 2);
    prefs.save();
    EXPECT_EQ(prefs.saveCount(), 0u) << "the write failed";

    // The change that failed to save was still pending. Opening another file drops it as pending,
    // or the save below would write and move the count.
    ASSERT_TRUE(prefs.open(file_));
    prefs.save();
    EXPECT_EQ(prefs.saveCount(), 0u) << "nothing changed since the file was read";
    prefs.setInt("a", 3);
    prefs.save();
    EXPECT_EQ(prefs.saveCount(), 1u);
    prefs.save();
    EXPECT_EQ(prefs.saveCount(), 1u) << "already saved";
}

TEST_F(PreferencesTest, InvalidUtf8IsRefusedWithoutTouchingTheStore) {
    LogRecorder recorder(log_);
    Preferences prefs(log_, trace_);
    prefs.open(file_);
    prefs.setString("name", "Goo");
    // Saved first, so that a clean store after the two refused calls proves they changed nothing.
    prefs.save();

    // C3 opens a two-byte character but "(" cannot be its second byte, and FF occurs nowhere in
    // UTF-8. One call has a bad value, the other a bad key.
    prefs.setString("name", "\xC3(");
    prefs.setInt("bad\xFF", 1);
    EXPECT_EQ(prefs.getString("name"), "Goo");
    EXPECT_FALSE(prefs.dirty());
    EXPECT_TRUE(recorder.containsError("\"name\": the string is not valid UTF-8"));
    EXPECT_TRUE(recorder.containsError("the key is not valid UTF-8"));
}

TEST_F(PreferencesTest, ChangesAreTraced) {
    std::vector<json> events;
    // The listener keeps a copy of each event. It refers to events, which is declared before the
    // store and so is still there when the store is destroyed.
    trace_.addListener([&](const json& e) { events.push_back(e); });
    Preferences prefs(log_, trace_);
    prefs.setInt("coins", 3);
    prefs.setFloat("volume", 1.0f);
    prefs.setString("name", "Goo");
    prefs.deleteKey("coins");
    prefs.deleteKey("missing");
    prefs.deleteAll();

    // Removes the stamps common to the events, leaving the part that describes the change. It
    // works on its own copy, so the originals can still be checked for their kind.
    auto fields = [](json e) {
        for (const char* stamp : {"frame", "time", "kind"}) e.erase(stamp);
        return e;
    };
    // Three sets, one deletion and two events from deleteAll, for the two keys still there;
    // deleting the missing key adds none.
    ASSERT_EQ(events.size(), 6u);
    for (const json& e : events) EXPECT_EQ(e["kind"], "prefs");
    EXPECT_EQ(fields(events[0]), json({{"key", "coins"}, {"value", 3}}));
    // The library treats 3 and 3.0 as equal, so the comparison above does not show which type was
    // traced.
    EXPECT_TRUE(events[0]["value"].is_number_integer());
    EXPECT_EQ(fields(events[1]), json({{"key", "volume"}, {"value", 1.0}}));
    EXPECT_TRUE(events[1]["value"].is_number_float()) << "1.0f is traced as a float";
    EXPECT_EQ(fields(events[2]), json({{"key", "name"}, {"value", "Goo"}}));
    EXPECT_EQ(fields(events[3]), json({{"key", "coins"}, {"deleted", true}}));
    // The order in which deleteAll goes through the keys is left open, so its two events are
    // sorted before comparing.
    std::vector<json> rest = {fields(events[4]), fields(events[5])};
    std::sort(rest.begin(), rest.end());
    EXPECT_EQ(rest, (std::vector<json>{{{"key", "name"}, {"deleted", true}},
                                       {{"key", "volume"}, {"deleted", true}}}));
}

/// Sets or clears environment variables for one test and puts them back afterwards.
class EnvGuard {
  public:
    // A null value unsets the variable, while an empty string sets it to nothing; the path cases
    // need both. The old value is noted before the change.
    void set(const char* name, const char* value) {
        remember(name);
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~EnvGuard() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }

  private:
    // Only the first call for a name records anything. A second would store the value this guard
    // had set, and the destructor would put that back instead of the original.
    void remember(const char* name) {
        for (const auto& s : saved_) {
            if (s.first == name) return;
        }
        const char* now = std::getenv(name);
        // Copied into a string because a later setenv may invalidate the pointer from getenv. No
        // value means the variable was unset, which differs from being empty.
        saved_.emplace_back(name, now ? std::optional<std::string>(now) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(PreferencesDefaultPath, FollowsTheEnvironment) {
    struct Case {
        const char* prefs;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // The order of choice is SLIME_PREFS, then XDG_DATA_HOME, then HOME, then a bare file name. An
    // empty variable counts as unset, and a relative XDG_DATA_HOME is passed over in favour of
    // HOME.
    const std::vector<Case> cases = {
        {"/games/slime.json", "/data", "/home/p", "/games/slime.json"},
        {"", "/data", "/home/p", "/data/slime-workshop/prefs.json"},
        {nullptr, "/data", "/home/p", "/data/slime-workshop/prefs.json"},
        {nullptr, "relative/data", "/home/p", "/home/p/.local/share/slime-workshop/prefs.json"},
        {nullptr, "", "/home/p", "/home/p/.local/share/slime-workshop/prefs.json"},
        {nullptr, nullptr, "/home/p", "/home/p/.local/share/slime-workshop/prefs.json"},
        {nullptr, nullptr, nullptr, "prefs.json"},
        {nullptr, nullptr, "", "prefs.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("SLIME_PREFS=") + (c.prefs ? c.prefs : "(unset)") +
                     " XDG_DATA_HOME=" + (c.xdg ? c.xdg : "(unset)") +
                     " HOME=" + (c.home ? c.home : "(unset)"));
        // Made inside the loop, so the environment is back as it was before each new case.
        EnvGuard env;
        env.set("SLIME_PREFS", c.prefs);
        env.set("XDG_DATA_HOME", c.xdg);
        env.set("HOME", c.home);
        EXPECT_EQ(Preferences::defaultPath(), fs::path(c.expected));
    }
}

}  // namespace
}  // namespace eng
