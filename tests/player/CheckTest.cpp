// `slime check`: every kind of file in an asset folder is read as the game reads it, and each
// broken one is named with its place.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Reflect.h"
#include "player/Check.h"
#include "player/Registration.h"

namespace {

namespace fs = std::filesystem;

// Gives each test an empty asset folder and a filled type registry. A test writes files into the
// folder, runs checkAssets over it and looks for texts among the problems.
class Check : public ::testing::Test {
  protected:
    Check() {
        player::registerAll(types);
        // The process id and the test name keep tests that run at the same time in separate
        // folders.
        dir = fs::temp_directory_path() /
              ("slime-check-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a folder left by a run that died is cleared before use.
        fs::remove_all(dir);
    }
    ~Check() override { fs::remove_all(dir); }
    void write(const std::string& relative, const std::string& text) {
        fs::create_directories((dir / relative).parent_path());
        std::ofstream(dir / relative) << text;
    }
    bool mentioned(const player::CheckReport& report, const std::string& text) const {
        for (const auto& p : report.problems) {
            if (p.find(text) != std::string::npos) return true;
        }
        return false;
    }
    eng::TypeRegistry types;
    fs::path dir;
};

TEST_F(Check, AGoodFolderHasNoProblemsAndEveryFileIsCounted) {
    write("scenes/build.json", R"({"scenes": ["a"]})");
    write("scenes/a.json", R"({"objects": [{"prefab": "Props/Jar"}]})");
    write("resources/Props/Jar.json", R"({"objects": [{"name": "Jar"}]})");
    write("resources/Mats/Pink.json", R"({"type": "Material", "color": "#ff8fc8"})");
    write("scripts/a.json", R"({"start": "a", "steps": [{"frames": 1}]})");
    const player::CheckReport report = player::checkAssets(types, dir);
    // front() is evaluated only when the expectation fails, and then the list has an element.
    EXPECT_TRUE(report.problems.empty()) << report.problems.front();
    EXPECT_EQ(report.scenes, 1);
    // The prefab and the material both count as resources, while build.json is not counted among
    // the scenes.
    EXPECT_EQ(report.resources, 2);
    EXPECT_EQ(report.scripts, 1);
}

TEST_F(Check, EachBrokenFileIsNamed) {
    write("scenes/build.json", R"({"scenes": ["a", "gone"]})");
    write("scenes/a.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
    write("resources/Props/Jar.json", R"({"objects": [{"name": "Jar", "tag": 3}]})");
    write("resources/Mats/Pink.json", R"({"type": "Material", "colour": "#ff8fc8"})");
    write("scripts/a.json", R"({"start": "nowhere", "steps": []})");
    write("scripts/b.json", R"({"start": "a", "steps": [{"jump": 1}]})");
    const player::CheckReport report = player::checkAssets(types, dir);
    // Six files, six problems: the exact count shows that a fault is not reported twice and that
    // one bad file does not keep the others from being read.
    EXPECT_EQ(report.problems.size(), 6u);
    EXPECT_TRUE(mentioned(report, "scenes/build.json: names \"gone\""));
    EXPECT_TRUE(mentioned(report, "scenes/a.json: object /A, component 0: unknown component type"));
    EXPECT_TRUE(mentioned(report, "resources/Props/Jar.json: object /Jar, field tag"));
    EXPECT_TRUE(mentioned(report, "resources/Mats/Pink.json"));
    EXPECT_TRUE(mentioned(report, "scripts/a.json: start scene \"nowhere\""));
    EXPECT_TRUE(mentioned(report, "b.json: step 1: unknown step \"jump\""));
}

TEST_F(Check, EntriesThatAreNotPlainFilesAreNamedByTheirOwnPath) {
    write("scenes/build.json", R"({"scenes": ["a"]})");
    write("scenes/a.json", R"({"objects": [{"name": "A"}]})");
    write("resources/Mats/Pink.json", R"({"type": "Material", "color": "#ff8fc8"})");
    write("scripts/a.json", R"({"start": "a", "steps": [{"frames": 1}]})");
    // This file lies next to the test folder, not in it, so the destructor does not remove it and
    // the test has to.
    const fs::path outside = dir.string() + "-outside.json";
    std::ofstream(outside) << R"({"objects": [{"name": "B"}]})";
    // A link to a good file elsewhere is as good as the file, and keeps its own name.
    fs::create_symlink(outside, dir / "scenes" / "linked.json");
    // Opening a FIFO for reading blocks until a writer comes, so a check that opened this entry
    // like a plain file would hang the test.
    ASSERT_EQ(::mkfifo((dir / "scenes" / "fifo.json").c_str(), 0644), 0);
    fs::create_directories(dir / "scenes" / "folder.json");
    fs::create_symlink(dir / "nowhere.json", dir / "resources" / "Mats" / "broken.json");
    ASSERT_EQ(::mkfifo((dir / "scripts" / "fifo.json").c_str(), 0644), 0);
    // /dev/zero never reaches an end, so reading it whole would not finish.
    fs::create_symlink("/dev/zero", dir / "scripts" / "device.json");

    const player::CheckReport report = player::checkAssets(types, dir);
    fs::remove(outside);
    // Two FIFOs, a folder, a dangling link and a device make five; the link to the good file adds
    // none.
    EXPECT_EQ(report.problems.size(), 5u);
    EXPECT_TRUE(mentioned(report, "scenes/fifo.json: is not a regular file"));
    EXPECT_TRUE(mentioned(report, "scenes/folder.json: is a folder"));
    EXPECT_TRUE(mentioned(report, "resources/Mats/broken.json: cannot be read"));
    EXPECT_TRUE(mentioned(report, "scripts/fifo.json: is not a regular file"));
    EXPECT_TRUE(mentioned(report, "scripts/device.json: is not a regular file"));
    for (const std::string& p : report.problems) {
        EXPECT_EQ(p.find("outside"), std::string::npos) << p;
        EXPECT_EQ(p.find("linked"), std::string::npos) << p;
    }
    // The four are a, linked, fifo and folder: entries with a problem are counted too, build.json
    // is not.
    EXPECT_EQ(report.scenes, 4);
}

}  // namespace
