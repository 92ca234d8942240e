// The squish played through the runner on the squish bench scene, from the input scripts of
// assets/scripts/deform/: the scripts check the sound and the kit's slime as they go; these
// tests read the trace and the dump for the mesh.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "player/ScriptRunner.h"
#include "tests/kits/deform/DeformFixture.h"

namespace test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class SquishScripts : public ::testing::Test {
  protected:
    SquishScripts() {
        dir = fs::temp_directory_path() /
              ("slime-squish-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        registered.types.restoreStatics();
    }
    ~SquishScripts() override {
        fs::remove_all(dir);
        registered.types.restoreStatics();
    }

    /// Plays assets/scripts/deform/NAME.json; the trace lines and the dump land in members.
    player::RunReport play(std::string_view name) {
        player::RunOptions options;
        options.assetsDir = deformAssets();
        options.traceFile = dir / "trace.jsonl";
        options.dumpFile = dir / "dump.json";
        player::ScriptRunner runner(registered.types, options);
        auto report =
            runner.runFile(deformAssets() / "scripts" / "deform" / (std::string(name) + ".json"));
        std::istringstream lines(readText(options.traceFile));
        for (std::string line; std::getline(lines, line);) trace.push_back(json::parse(line));
        dump = json::parse(readText(options.dumpFile));
        return report;
    }
    /// The bowl slime's displaced vertices against its rest ones, from the dump.
    float bowlFromRest() const {
        for (const auto& o : dump["objects"]) {
            if (o["path"] != "/Bowl/slime") continue;
            for (const auto& c : o["components"]) {
                if (c["type"] != "MeshDeformerSlime") continue;
                const auto read = [](const json& list) {
                    std::vector<glm::vec3> out;
                    for (const auto& v : list) out.emplace_back(v[0], v[1], v[2]);
                    return out;
                };
                const auto displaced = read(c["fields"]["displacedVertices"]);
                EXPECT_GT(displaced.size(), 1000u);
                return farthest(displaced, read(c["fields"]["originalVertices"]));
            }
        }
        ADD_FAILURE() << "no squish slime in the dump";
        return INFINITY;
    }

    fs::path dir;
    DeformTypes registered;
    std::vector<json> trace;
    json dump;
};

TEST_F(SquishScripts, AHeldFingerDentsTheBowlSlime) {
    const auto report = play("held");
    ASSERT_EQ(report.exitCode, player::kExitPassed) << report.message;
    EXPECT_GT(bowlFromRest(), 0.02f);
}

TEST_F(SquishScripts, TheSquishFollowsTheFingerAndTheSlimesComeBackToRest) {
    const auto report = play("squish");
    ASSERT_EQ(report.exitCode, player::kExitPassed) << report.message;
    int elseLines = 0, errors = 0;
    for (const auto& e : trace) {
        if (e["kind"] != "log") continue;
        if (e["text"] == "Oh i m from main else ") ++elseLines;
        if (e["level"] == "error") ++errors;
    }
    EXPECT_GE(elseLines, 1) << "a finger held on empty space says so";
    EXPECT_EQ(errors, 0);
    EXPECT_LT(bowlFromRest(), 1e-3f) << "back at rest, and finite";
}

}  // namespace
}  // namespace test
