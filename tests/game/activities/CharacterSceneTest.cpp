// The character scene played by real input for every mask number: the mask comes up with a
// tap, a held button wraps it on in 99 held frames, the tab dragged down peels it off, and the
// panel comes up. The scene's own wiring is what is under test: the buttons, the tab's drag
// and limits, the worn mask's slots, the skins and their fades.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ScriptPlay.h"

namespace test {
namespace {

const std::string kMask1 = "/Character/mask1";
const std::string kMask2 = "/Character/FaceMount/mask2";

/// The whole scene by input, with the mask chosen beforehand; the script's own expects hold
/// the steps in between (the wrap one frame short, then done; the tab at the end of its drag).
std::string wholeRun(int mask) {
    return R"({"start": "character", "steps": [
      {"set": {"static": "maskScene.maskVal", "value": )" +
           std::to_string(mask) + R"(}},
      {"wait": 0.5},
      {"expect": {"path": "/Character/mask1", "localPosition": [3.93, 24.75, 3.12]}},
      {"click": "mask1btn"},
      {"wait": 0.6},
      {"expect": {"path": "/Character/mask1", "localPosition": [3.93, 26.97, 4.23]}},
      {"expect": {"path": "/Canvas/b1Btn", "active": true}},
      {"hold": "b1Btn", "frames": 97},
      {"expect": {"path": "/Character/mask1:SkinnedMeshRenderer", "field": "blendShapeWeights",
                  "equals": [98]}},
      {"expect": {"path": "/Character/FaceMount/mask2", "active": false}},
      {"hold": "b1Btn", "frames": 1},
      {"expect": {"path": "/Character/mask1", "active": false}},
      {"expect": {"path": "/Character/FaceMount/mask2", "active": true}},
      {"expect": {"path": "/Character/hair", "active": false}},
      {"wait": 1.2},
      {"drag": "/Character/FaceMount/mask2/Tab", "to": "/Character/FaceMount/mask2/PeelTo",
       "seconds": 0.5},
      {"wait": 1.2},
      {"expect": {"path": "/Character/FaceMount/mask2", "localPosition": [-20, 0, )" +
           std::string(mask == 2 ? "1.61" : "1.72") + R"(]}},
      {"expect": {"path": "/Canvas/activityPanel", "active": true}}
    ]})";
}

struct CharacterScene : ::testing::Test {
    CharacterScene() { player::registerAll(types); }
    ~CharacterScene() override { types.restoreStatics(); }

    static bool present(const PlayedScript& played, const std::string& path) {
        for (const auto& o : played.dump["objects"])
            if (o["path"] == path) return true;
        return false;
    }
    static bool active(const PlayedScript& played, const std::string& path) {
        for (const auto& o : played.dump["objects"])
            if (o["path"] == path) return o["active"];
        ADD_FAILURE() << path << " is not in the dump";
        return false;
    }
    /// The alpha of slot 0 of the renderer of the object at `path`.
    static float alpha(const PlayedScript& played, const std::string& path, const char* type) {
        const nlohmann::json* f = played.fields(path, type);
        if (!f) {
            ADD_FAILURE() << "no " << type << " on " << path;
            return -1.0f;
        }
        return (*f)["materialColors"][0][3];
    }

    eng::TypeRegistry types;
    TempFolder folder{"character"};
};

TEST_F(CharacterScene, EveryMaskIsWrappedOnAndPeeledOffByInputUpToThePanel) {
    struct Case {
        int mask;                // maskVal as the mask workshop leaves it
        const char* material;    // the mask's material on the held and the worn mask
        const char* wornSecond;  // the worn mask's second slot
        const char* skin;        // the skin shown
        bool frecklesFade, flushFades;
    };
    const std::vector<Case> cases = {
        {0, "Character/Materials/Mask1", "Character/Materials/Seeds", "SkinGlow", false, false},
        {1, "Character/Materials/Mask1", "Character/Materials/Seeds", "SkinGlow", false, false},
        {2, "Character/Materials/Mask2", "Character/Materials/Mask2", "Freckles", true, false},
        {3, "Character/Materials/Mask3", "Character/Materials/Mask3", "Flush", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mask " + std::to_string(c.mask));
        const PlayedScript played = playScriptText(types, wholeRun(c.mask), folder);
        ASSERT_EQ(played.report.exitCode, player::kExitPassed) << played.report.message;
        EXPECT_EQ(played.errorLines(), 0);
        EXPECT_FALSE(present(played, kMask2 + "/Tab")) << "the peeled tab is gone";

        const nlohmann::json* held = played.fields(kMask1, "SkinnedMeshRenderer");
        ASSERT_NE(held, nullptr);
        EXPECT_EQ((*held)["sharedMaterials"][0], c.material);
        const nlohmann::json* worn = played.fields(kMask2, "SkinnedMeshRenderer");
        ASSERT_NE(worn, nullptr);
        EXPECT_EQ((*worn)["sharedMaterials"][0], c.material);
        EXPECT_EQ((*worn)["sharedMaterials"][1], c.wornSecond);
        EXPECT_GE((*worn)["blendShapeWeights"][0].get<float>(), 100.0f) << "peeled";

        for (const char* skin : {"SkinGlow", "Freckles", "Flush"})
            EXPECT_EQ(active(played, std::string("/Character/") + skin),
                      skin == std::string(c.skin))
                << skin;
        EXPECT_EQ(alpha(played, "/Character/Freckles/Freckle01", "MeshRenderer") == 0.0f,
                  c.frecklesFade);
        EXPECT_EQ(alpha(played, "/Character/Flush", "MeshRenderer") == 0.0f, c.flushFades);
    }
}

TEST_F(CharacterScene, ATabLetGoHalfwayLeavesTheMaskHalfPeeledAndOn) {
    const std::string run = R"({"start": "character", "steps": [
      {"set": {"static": "maskScene.maskVal", "value": 2}},
      {"wait": 0.5},
      {"click": "mask1btn"},
      {"wait": 0.6},
      {"hold": "b1Btn", "frames": 98},
      {"wait": 0.5},
      {"touch": "began", "at": "/Character/FaceMount/mask2/Tab"},
      {"touch": "moved", "at": [540, 930]},
      {"touch": "ended", "at": [540, 930]},
      {"wait": 1.2},
      {"expect": {"path": "/Character/FaceMount/mask2", "active": true,
                  "localPosition": [0, 0, 1.61]}},
      {"expect": {"path": "/Canvas/activityPanel", "active": false}}
    ]})";
    const PlayedScript played = playScriptText(types, run, folder);
    ASSERT_EQ(played.report.exitCode, player::kExitPassed) << played.report.message;
    const nlohmann::json* worn = played.fields(kMask2, "SkinnedMeshRenderer");
    ASSERT_NE(worn, nullptr);
    const float weight = (*worn)["blendShapeWeights"][0];
    EXPECT_GT(weight, 30.0f);
    EXPECT_LT(weight, 70.0f);
    EXPECT_TRUE(present(played, kMask2 + "/Tab"));
}

}  // namespace
}  // namespace test
