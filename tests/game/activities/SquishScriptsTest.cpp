// The squish played through the runner on the squish bench scene, from the input scripts of
// assets/scripts/deform/: the scripts check the sound and the kit's slime as they go; these
// tests read the trace and the dump for the mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/kits/deform/DeformFixture.h"
#include "tests/support/ScriptPlay.h"

namespace test {
namespace {

using nlohmann::json;

class SquishScripts : public ::testing::Test {
  protected:
    /// Plays assets/scripts/deform/NAME.json; the trace and the dump land in `played`.
    const player::RunReport& play(const std::string& name) {
        played = playScript(registered.types, "deform/" + name + ".json", folder);
        return played.report;
    }
    /// The bowl slime's displaced vertices against its rest ones, from the dump.
    float bowlFromRest() const {
        const json* fields = played.fields("/Bowl/slime", "MeshDeformerSlime");
        if (!fields) {
            ADD_FAILURE() << "no squish slime in the dump";
            return INFINITY;
        }
        const auto read = [](const json& list) {
            std::vector<glm::vec3> out;
            for (const auto& v : list) out.emplace_back(v[0], v[1], v[2]);
            return out;
        };
        const auto displaced = read((*fields)["displacedVertices"]);
        EXPECT_GT(displaced.size(), 1000u);
        return farthest(displaced, read((*fields)["originalVertices"]));
    }

    DeformTypes registered;
    TempFolder folder{"squish"};
    PlayedScript played;
};

TEST_F(SquishScripts, AHeldFingerDentsTheBowlSlime) {
    const auto report = play("held");
    ASSERT_EQ(report.exitCode, player::kExitPassed) << report.message;
    EXPECT_GT(bowlFromRest(), 0.02f);
}

TEST_F(SquishScripts, TheSquishFollowsTheFingerAndTheSlimesComeBackToRest) {
    const auto report = play("squish");
    ASSERT_EQ(report.exitCode, player::kExitPassed) << report.message;
    EXPECT_GE(played.logLines("Oh i m from main else "), 1)
        << "a finger held on empty space says so";
    EXPECT_EQ(played.errorLines(), 0);
    EXPECT_LT(bowlFromRest(), 1e-3f) << "back at rest, and finite";
}

}  // namespace
}  // namespace test
