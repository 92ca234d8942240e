// The cream machine played by real input on the repo's scene: four passes held through their
// wrap-ups, a pass lifted half way, a pass in progress, the sparse spacing, level after level
// by Next, and stored levels without an asset. The scripts check each step as it goes; these
// tests read the trace and the dump for what spans the play.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "tests/game/activities/ActivityFixture.h"
#include "tests/support/ScriptPlay.h"

namespace test {
namespace {

using nlohmann::json;

glm::vec3 vec(const json& j) {
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

class CreamMachineScripts : public ::testing::Test {
  protected:
    PlayedScript play(const std::string& relative) {
        return playPassing(registered.types, relative, folder);
    }
    /// Active cream pieces of the dump: their objects, by flavour.
    static std::map<std::string, std::vector<const json*>> pieces(const PlayedScript& p) {
        std::map<std::string, std::vector<const json*>> out;
        for (const auto& o : p.dump["objects"]) {
            for (const auto& c : o["components"]) {
                if (c["type"] == "CreamPiece" && c["fields"]["IsActive"] == true) {
                    out[c["fields"]["CreamType"].get<std::string>()].push_back(&o);
                }
            }
        }
        return out;
    }
    static const json* object(const PlayedScript& p, std::string_view path) {
        for (const auto& o : p.dump["objects"]) {
            if (o["path"] == path) return &o;
        }
        return nullptr;
    }

    Registered registered;
    TempFolder folder{"cream"};
};

TEST_F(CreamMachineScripts, ThreePassesHeldThroughTheirWrapUpsLayTheLevelsFlavoursExactly) {
    const PlayedScript p = play("creamgame/passes.json");
    EXPECT_EQ(p.errorLines(), 0);
    EXPECT_EQ(p.logLines("LoopCompleted"), 4);
    const json* result = p.fields("/CreamGame/Canvas/ResultPopUp", "GameFinishedPopUp");
    ASSERT_TRUE(result);
    EXPECT_EQ((*result)["CurrentPercentage"].get<float>(), 100.0f) << "not a hair under";
    const auto laid = pieces(p);
    EXPECT_EQ(laid.size(), 3u) << "banana, blueberry and strawberry only";
    for (const char* flavour : {"BANANA", "BLUEBERRY", "STRAWBERRY"}) {
        EXPECT_GT(laid.count(flavour) ? laid.at(flavour).size() : 0u, 100u) << flavour;
    }
    // The first run stored level 1, and nothing else was stored.
    std::vector<int> stored;
    for (const auto& e : p.trace) {
        if (e["kind"] == "prefs" && e["key"] == "LevelIndex") stored.push_back(e["value"]);
    }
    EXPECT_EQ(stored, std::vector<int>{1});
}

TEST_F(CreamMachineScripts, AHeldPassTiltsTheLeverAndLaysPiecesOnTheRingTurnedAlongIt) {
    const PlayedScript p = play("creamgame/held.json");
    EXPECT_EQ(p.errorLines(), 0);
    const json* chocolate = object(p, "/CreamGame/Machine/ChocolateStick");
    const json* vanilla = object(p, "/CreamGame/Machine/VanillaStick");
    ASSERT_TRUE(chocolate && vanilla);
    EXPECT_NEAR(vec((*chocolate)["rotation"]).z, 45.0f, 2.0f) << "the chocolate button's lever";
    EXPECT_NEAR(vec((*vanilla)["rotation"]).z, 0.0f, 0.01f) << "no vanilla button";

    const json* machine = object(p, "/CreamGame/Machine");
    const json* mover = p.fields("/CreamGame/Machine", "CreamMachineMovementController");
    ASSERT_TRUE(machine && mover);
    EXPECT_NEAR(vec((*machine)["position"]).y, (*mover)["_yPosition"].get<float>(), 1e-4f)
        << "the machine keeps its height";

    const auto laid = pieces(p);
    ASSERT_EQ(laid.size(), 1u);
    ASSERT_TRUE(laid.count("BANANA"));
    const auto& bananas = laid.at("BANANA");
    EXPECT_NEAR(static_cast<double>(bananas.size()), 150.0, 2.0) << "a piece a frame of 2.5 s";

    // Pieces that have landed (the first 1.5 s of drops) lie on the layer-0 ring; those whose
    // turn is over (dropped 2 s ago or more) face along it.
    const json* ring = object(p, "/CreamGame/IceCream/Layer0");
    ASSERT_TRUE(ring);
    const glm::vec3 centre = vec((*ring)["position"]);
    std::vector<float> radii, heights;
    int turned = 0;
    // Pieces are made in drop order, a frame apart: the last one is a frame old.
    for (std::size_t i = 0; i + 90 < bananas.size(); ++i) {
        const glm::vec3 at = vec((*bananas[i])["position"]);
        const glm::vec2 radial{at.x - centre.x, at.z - centre.z};
        radii.push_back(glm::length(radial));
        heights.push_back(at.y);
        if (i + 120 >= bananas.size()) continue;
        const glm::vec3 forward =
            eng::eulerToQuat(vec((*bananas[i])["rotation"])) * glm::vec3(0, 0, 1);
        EXPECT_LT(std::abs(glm::dot(glm::normalize(radial), glm::vec2(forward.x, forward.z))), 0.1f)
            << "piece " << i << " faces along the ring";
        EXPECT_NEAR(forward.y, 0.0f, 0.05f);
        ++turned;
    }
    ASSERT_GT(radii.size(), 50u);
    EXPECT_GT(turned, 20);
    const auto [rmin, rmax] = std::minmax_element(radii.begin(), radii.end());
    const auto [hmin, hmax] = std::minmax_element(heights.begin(), heights.end());
    EXPECT_LT(*rmax - *rmin, 0.05f * *rmax) << "on one ring round the cone's axis";
    EXPECT_LT(*hmax - *hmin, 0.05f) << "at one height";
    EXPECT_GT(*rmin, 0.5f);
}

TEST_F(CreamMachineScripts, LiftingMidPassLaysTheNextFlavourAndAfterTwoReleasesStrawberry) {
    const PlayedScript p = play("creamgame/lifted.json");
    EXPECT_EQ(p.errorLines(), 0);
    const auto laid = pieces(p);
    ASSERT_TRUE(laid.count("BANANA") && laid.count("BLUEBERRY") && laid.count("STRAWBERRY"));
    EXPECT_NEAR(static_cast<double>(laid.at("BANANA").size()), 90.0, 2.0)
        << "1.5 s before the lift";
    EXPECT_GT(laid.at("BLUEBERRY").size(), 60u) << "the rest of the first pass";
    EXPECT_GT(laid.at("STRAWBERRY").size(), 100u) << "the whole second pass";
    const json* result = p.fields("/CreamGame/Canvas/ResultPopUp", "GameFinishedPopUp");
    ASSERT_TRUE(result);
    EXPECT_EQ((*result)["CurrentPercentage"].get<float>(), 0.0f)
        << "layer 1 wants blueberry; the second pass laid strawberry";
}

TEST_F(CreamMachineScripts, TheFirstOptionLaysCreamSparselyAndNextRunsThroughTheTenLevels) {
    const PlayedScript sparse = play("creamgame/sparse.json");
    const auto laid = pieces(sparse);
    ASSERT_TRUE(laid.count("BANANA"));
    // A round of layer 0 at a piece a frame lays well over a hundred; at 0.15 s, one in ten.
    EXPECT_GE(laid.at("BANANA").size(), 15u);
    EXPECT_LE(laid.at("BANANA").size(), 25u);

    const PlayedScript next = play("creamgame/next.json");
    EXPECT_EQ(next.errorLines(), 0);
    std::vector<int> stored;
    int loads = 0;
    for (const auto& e : next.trace) {
        if (e["kind"] == "prefs" && e["key"] == "LevelIndex") stored.push_back(e["value"]);
        loads += e["kind"] == "scene" && e["event"] == "activate" && e["name"] == "CreamMachine";
    }
    EXPECT_EQ(stored, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1}));
    EXPECT_EQ(loads, 11) << "the start and ten reloads";
}

TEST_F(CreamMachineScripts, AStoredLevelWithoutAnAssetIsSaidAndLevelOneIsPlayed) {
    for (const char* stored : {"11", "-3", "\"three\""}) {
        SCOPED_TRACE(stored);
        const std::string script =
            std::string(R"({"start": "CreamMachine", "prefs": {"LevelIndex": )") + stored +
            R"(}, "steps": [{"wait": 0.2},
              {"expect": {"prefs": "LevelIndex", "equals": 1}},
              {"expect": {"path": "/CreamGame/Canvas/LevelCaption:Text", "field": "text",
                          "equals": "LEVEL 1"}},
              {"expect": {"path": "/CreamGame/GameContext:LevelGenerator", "field": "_levelIndex",
                          "equals": 1}}]})";
        const PlayedScript p = playScriptText(registered.types, script, folder);
        EXPECT_EQ(p.report.exitCode, player::kExitPassed) << p.report.message;
        int said = 0;
        for (const auto& e : p.trace) {
            said += e["kind"] == "log" && e["level"] == "error" &&
                    e["text"].get<std::string>().find("has no level") != std::string::npos;
        }
        EXPECT_EQ(said, 1);
    }
}

}  // namespace
}  // namespace test
