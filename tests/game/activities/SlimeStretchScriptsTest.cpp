// The SlimeStretch scene played by its input scripts (assets/scripts/slimestretch/): a handle
// pulled and let go, a slime squished and let go. The scripts check the weights, the proxies
// and the sounds as they go; these tests read the dump for the dented mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "tests/support/ScriptPlay.h"

namespace test {
namespace {

struct SlimeStretchScripts : ::testing::Test {
    SlimeStretchScripts() { player::registerAll(types); }
    ~SlimeStretchScripts() override { types.restoreStatics(); }

    /// How far the bowl slime's farthest vertex stands from its rest place; infinite when any
    /// is not finite.
    float bowlFromRest(const PlayedScript& played) const {
        const nlohmann::json* f = played.fields("/Bowl/slime", "MeshDeformerSlime");
        if (!f) {
            ADD_FAILURE() << "no squish slime in the dump";
            return INFINITY;
        }
        const auto& now = (*f)["displacedVertices"];
        const auto& rest = (*f)["originalVertices"];
        EXPECT_EQ(now.size(), rest.size());
        EXPECT_GT(now.size(), 100u);
        float farthest = 0.0f;
        for (std::size_t i = 0; i < now.size() && i < rest.size(); ++i) {
            if (!now[i][0].is_number()) return INFINITY;  // NaN is written as null
            const glm::vec3 a(now[i][0], now[i][1], now[i][2]),
                b(rest[i][0], rest[i][1], rest[i][2]);
            const float d = glm::length(a - b);
            if (!std::isfinite(d)) return INFINITY;
            farthest = std::max(farthest, d);
        }
        return farthest;
    }

    eng::TypeRegistry types;
    TempFolder folder{"stretch"};
};

TEST_F(SlimeStretchScripts, APulledHandleSetsItsWeightAndGlidesBackWhenLetGo) {
    const PlayedScript played = playScript(types, "slimestretch/pull.json", folder);
    EXPECT_EQ(played.report.exitCode, player::kExitPassed) << played.report.message;
    EXPECT_EQ(played.errorLines(), 0);
}

TEST_F(SlimeStretchScripts, AHeldFingerDentsTheSlimeAndItSpringsBackToRest) {
    const PlayedScript held = playScript(types, "slimestretch/squishHeld.json", folder);
    ASSERT_EQ(held.report.exitCode, player::kExitPassed) << held.report.message;
    EXPECT_GT(bowlFromRest(held), 0.02f) << "dented under the finger";

    const PlayedScript played = playScript(types, "slimestretch/squish.json", folder);
    ASSERT_EQ(played.report.exitCode, player::kExitPassed) << played.report.message;
    EXPECT_GE(played.logLines("Oh i m from main else "), 1) << "a finger on empty space says so";
    EXPECT_EQ(played.errorLines(), 0);
    EXPECT_LT(bowlFromRest(played), 1e-3f) << "back at rest within 3 s, and finite";
}

}  // namespace
}  // namespace test
