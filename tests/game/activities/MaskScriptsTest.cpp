// The mask-making activity and the character scene played by real input on the repo's scenes,
// for two masks and two slime colours, from the selection screen to the character's panel.
// The scripts (written by tools/scripts/mask_scripts.py) check every stage as it goes; this
// test reads the trace for what spans the play.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/activities/ActivityFixture.h"
#include "tests/support/ScriptPlay.h"

namespace test {
namespace {

class MaskScripts : public ::testing::TestWithParam<const char*> {
  protected:
    Registered registered;
    TempFolder folder{"mask"};
};

TEST_P(MaskScripts, TheWholeActivityByRealInputToTheCharactersPanel) {
    const PlayedScript p = playScript(registered.types, GetParam(), folder);
    ASSERT_EQ(p.report.exitCode, player::kExitPassed) << p.report.message;
    EXPECT_EQ(p.errorLines(), 0);
    EXPECT_EQ(p.logLines("workings"), 12) << "the first pounding's pounds, and no others";
    EXPECT_EQ(p.logLines("value oof rotateeslime true"), 1);
    int maskLoads = 0, characterLoads = 0;
    for (const auto& e : p.trace) {
        if (e["kind"] != "scene" || e["event"] != "activate") continue;
        maskLoads += e["name"] == "mask";
        characterLoads += e["name"] == "character";
    }
    EXPECT_EQ(maskLoads, 1);
    EXPECT_EQ(characterLoads, 1) << "loaded once, by the scheduled call alone";
}

INSTANTIATE_TEST_SUITE_P(TwoMasksTwoColours, MaskScripts,
                         ::testing::Values("autoplay/mask.json", "mask/cucumberMint.json"));

}  // namespace
}  // namespace test
