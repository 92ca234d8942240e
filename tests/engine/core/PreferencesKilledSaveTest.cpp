// A save killed at any moment leaves the file whole: a child writes two complete contents in
// turn through the preferences API, saving after each, and is killed with SIGKILL at random
// moments inside its saves. After each kill the file must hold one of the two contents exactly
// and open cleanly. SLIME_KILLS sets the number of kills (docs/fuzzing.md runs hundreds).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Trace.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

struct Entry {
    std::string key;
    Preferences::Value value;
};
using Content = std::vector<Entry>;

// Different sizes and different keys, so a file that mixed them, or was cut short, shows.
const Content kFirst = {
    {"coins", 111111}, {"volume", 0.25f}, {"name", std::string(3000, 'a')}, {"first.only", 1}};
const Content kSecond = {{"coins", 222222},
                         {"volume", 0.75f},
                         {"name", std::string(9000, 'b')},
                         {"second.only", std::string("b")}};

void write(Preferences& prefs, const Content& content, const Content& other) {
    for (const Entry& e : other) prefs.deleteKey(e.key);
    for (const Entry& e : content) {
        if (const int* i = std::get_if<int>(&e.value)) prefs.setInt(e.key, *i);
        if (const float* f = std::get_if<float>(&e.value)) prefs.setFloat(e.key, *f);
        if (const auto* s = std::get_if<std::string>(&e.value)) prefs.setString(e.key, *s);
    }
}

bool holds(const Preferences& prefs, const Content& content, const Content& other) {
    for (const Entry& e : content) {
        if (prefs.get(e.key) != e.value) return false;
    }
    for (const Entry& e : other) {
        bool shared = false;
        for (const Entry& mine : content) shared = shared || mine.key == e.key;
        if (!shared && prefs.hasKey(e.key)) return false;
    }
    return true;
}

int killsWanted() {
    const char* text = std::getenv("SLIME_KILLS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 40;
}

class PreferencesKilledSave : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("slime-killed-save-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "prefs.json";
        // Saves the child has finished, counted in memory the parent sees too.
        void* shared = ::mmap(nullptr, sizeof(std::atomic<long>), PROT_READ | PROT_WRITE,
                              MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(shared, MAP_FAILED);
        saves_ = new (shared) std::atomic<long>(0);
    }
    void TearDown() override {
        ::munmap(saves_, sizeof(std::atomic<long>));
        fs::remove_all(dir_);
    }

    /// The child: writes the two contents in turn, a save after each, until it is killed.
    [[noreturn]] void writeForever() {
        ::alarm(120);  // never outlives a parent that died before killing it
        Log log;
        Trace trace;
        Preferences prefs(log, trace);
        prefs.open(file_);
        for (long n = 0;; ++n) {
            const bool first = n % 2 == 1;  // the parent wrote the first content already
            write(prefs, first ? kFirst : kSecond, first ? kSecond : kFirst);
            prefs.save();
            saves_->fetch_add(1);
        }
    }

    fs::path dir_, file_;
    std::atomic<long>* saves_ = nullptr;
};

TEST_F(PreferencesKilledSave, TheFileHoldsOneWholeContentAfterEveryKill) {
    Log log;
    Trace trace;
    {
        Preferences prefs(log, trace);
        prefs.open(file_);
        write(prefs, kFirst, kSecond);
    }  // saved on the way out

    const unsigned seed = std::random_device{}();
    std::mt19937 rng(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    const int kills = killsWanted();
    int sawFirst = 0, sawSecond = 0;
    for (int k = 0; k < kills; ++k) {
        saves_->store(0);
        const long before = std::uniform_int_distribution<long>(0, 3)(rng);
        const auto delay =
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(rng));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) writeForever();
        // Into the loop of saves first, then a random moment inside one of them.
        while (saves_->load() < before) std::this_thread::sleep_for(std::chrono::microseconds(50));
        std::this_thread::sleep_for(delay);
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child stopped on its own (status " << status << ")";

        Preferences after(log, trace);
        ASSERT_TRUE(after.open(file_)) << "kill " << k << ": the file was not whole";
        const bool first = holds(after, kFirst, kSecond), second = holds(after, kSecond, kFirst);
        ASSERT_TRUE(first || second) << "kill " << k << ": a mix of the two contents";
        sawFirst += first;
        sawSecond += second;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            EXPECT_EQ(entry.path(), file_) << "kill " << k << ": left behind";
        }
    }
    if (kills >= 10) {
        // Otherwise no kill landed after a save, and the test showed nothing.
        EXPECT_GT(sawFirst, 0);
        EXPECT_GT(sawSecond, 0);
    }
}

}  // namespace
}  // namespace eng
