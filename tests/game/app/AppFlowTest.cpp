// Whole flows of the app shell, played as the input scripts in assets/scripts/app through the
// script runner with the repository's assets, and checked against their traces.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "game/activities/shared/SelectColor.h"
#include "game/app/AdsHandler.h"
#include "game/app/LoadingScreen.h"
#include "game/app/selectionScene.h"
#include "game/app/sparkleGift.h"
#include "player/Registration.h"
#include "player/ScriptRunner.h"
#include "tests/support/RepoAssets.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using test::repoAssets;

struct Played {
    player::RunReport report;
    std::vector<json> trace;
    json dump;

    /// Events with every given field equal, in order.
    std::vector<json> where(const json& fields) const {
        std::vector<json> out;
        for (const json& e : trace) {
            bool all = true;
            for (const auto& [k, v] : fields.items()) all = all && e.contains(k) && e[k] == v;
            if (all) out.push_back(e);
        }
        return out;
    }
    long long frameOf(const json& fields) const {
        auto found = where(fields);
        EXPECT_FALSE(found.empty()) << "no event " << fields.dump();
        return found.empty() ? -1 : found.front()["frame"].get<long long>();
    }
    const json* object(std::string_view path) const {
        for (const json& o : dump["objects"]) {
            if (o["path"] == path) return &o;
        }
        return nullptr;
    }
};

class AppFlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("slime-app-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        player::registerAll(types_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    /// Plays assets/scripts/app/NAME.json from the game's initial cross-scene state, as a
    /// fresh process would.
    Played play(const std::string& name, const fs::path& prefs = {}) {
        return playFile(repoAssets() / "scripts" / "app" / (name + ".json"), prefs);
    }
    Played playFile(const fs::path& file, const fs::path& prefs = {}) {
        types_.restoreStatics();

        player::RunOptions options;
        options.assetsDir = repoAssets();
        options.prefsFile = prefs;
        options.traceFile = dir_ / "trace.jsonl";
        options.dumpFile = dir_ / "dump.json";
        fs::remove(options.traceFile);
        fs::remove(options.dumpFile);
        Played run;
        player::ScriptRunner runner(types_, options);
        run.report = runner.runFile(file);
        std::ifstream lines(options.traceFile);
        for (std::string line; std::getline(lines, line);) run.trace.push_back(json::parse(line));
        std::ifstream dump(options.dumpFile);
        if (dump) run.dump = json::parse(dump);
        return run;
    }

    fs::path dir_;
    eng::TypeRegistry types_;
};

#define EXPECT_PASSED(run) \
    EXPECT_EQ((run).report.exitCode, player::kExitPassed) << (run).report.message

TEST_F(AppFlowTest, SelectionScreenShowsTheBannerAndSlidesTheButtonsIn) {
    Played run = play("selection_start");
    EXPECT_PASSED(run);
    // The service settles consent and starts the package before it asks for the banner.
    EXPECT_EQ(run.frameOf({{"kind", "ads"}, {"op", "setConsent"}, {"accept", true}}), 0);
    EXPECT_EQ(run.frameOf({{"kind", "ads"}, {"op", "initialize"}}), 0);
    EXPECT_EQ(run.frameOf({{"kind", "ads"}, {"op", "showBanner"}, {"shown", true}}), 0);
    EXPECT_EQ(run.where({{"kind", "ads"}, {"op", "showBanner"}}).size(), 1u)
        << "the screen's own request must see the banner already up";
    // The file leaves the container off screen; at 0.5 s it has come to rest at conPos.
    const json* container = run.object("/Canvas/Activities");
    ASSERT_NE(container, nullptr);
    EXPECT_NEAR((*container)["localPosition"][0].get<double>(), 0.0, 1e-4);
    EXPECT_EQ(run.dump["statics"]["AdsHandler.Instance"], "/AdsManager:AdsHandler");
}

TEST_F(AppFlowTest, ChoosingAnActivityLoadsItBehindTheLoadingScreenWithoutAnEarlyAd) {
    // The script itself checks the loading screen is up at the click and half full 0.5 s on.
    Played run = play("selection_flow");
    EXPECT_PASSED(run);
    const long long click = run.frameOf({{"kind", "step"}, {"step", "click"}});
    EXPECT_EQ(run.frameOf({{"kind", "ads"}, {"op", "hideBanner"}}), click);
    const long long load = run.frameOf(
        {{"kind", "scene"}, {"event", "load"}, {"mode", "async"}, {"name", "RollSlime"}});
    EXPECT_EQ(load, click + 1);
    // One second of bar (60 frames), then the next frame's activation.
    EXPECT_EQ(run.frameOf({{"kind", "scene"}, {"event", "activate"}, {"name", "RollSlime"}}),
              load + 61);
    // Within the first 10 s of a run the request lets nothing through and counts nothing.
    EXPECT_TRUE(run.where({{"kind", "ads"}, {"op", "showInterstitial"}}).empty());
    EXPECT_TRUE(run.where({{"kind", "prefs"}, {"key", "AdsCount"}}).empty());
}

TEST_F(AppFlowTest, InterstitialsAlternateAdMobThenKarvoAndTheSceneActivatesAFrameLater) {
    Played run = play("ads_alternation");
    EXPECT_PASSED(run);
    auto shown = run.where({{"kind", "ads"}, {"op", "showInterstitial"}});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]["advertiser"], "AdMob");
    EXPECT_EQ(shown[1]["advertiser"], "Karvo");
    const long long admob = run.frameOf({{"kind", "log"}, {"text", "Admob ad"}});
    const long long karvo = run.frameOf({{"kind", "log"}, {"text", "Karvo ad"}});
    EXPECT_EQ(shown[0]["frame"], admob);
    EXPECT_EQ(shown[1]["frame"], karvo);
    EXPECT_EQ(run.frameOf({{"kind", "scene"}, {"event", "activate"}, {"name", "apptest"}}),
              admob + 1);
    EXPECT_EQ(run.frameOf({{"kind", "scene"}, {"event", "activate"}, {"name", "RollSlime"}}),
              karvo + 1);
    auto counts = run.where({{"kind", "prefs"}, {"key", "AdsCount"}});
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[0]["value"], 1);
    EXPECT_EQ(counts[1]["value"], 2);
    // Back on the selection screen its copy of the service still settles consent and asks
    // for the banner, then goes; the first one stays the service.
    EXPECT_EQ(run.where({{"kind", "ads"}, {"op", "initialize"}}).size(), 2u);
    EXPECT_EQ(run.where({{"kind", "ads"}, {"op", "showBanner"}, {"shown", true}}).size(), 2u);
    int services = 0;
    for (const json& o : run.dump["objects"]) services += o["name"] == "AdsManager";
    EXPECT_EQ(services, 1);
}

TEST_F(AppFlowTest, PanelMarksTheSlimeMadeAndActivitySceneReopensTheChosenActivity) {
    Played run = play("panel_flow");
    EXPECT_PASSED(run);
    // Only the selection screen's choice goes through the loading screen and the ad request.
    EXPECT_EQ(run.where({{"kind", "scene"}, {"event", "load"}, {"mode", "async"}}).size(), 1u);
    auto singles = run.where({{"kind", "scene"}, {"event", "load"}, {"mode", "single"}});
    std::vector<std::string> names;
    for (const json& e : singles) names.push_back(e["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"selection", "apptest", "apptest", "selection"}));
    EXPECT_TRUE(run.where({{"kind", "ads"}, {"op", "showInterstitial"}}).empty());
}

// The script follows the sparkles from the selection screen into an activity and back; the
// one-time rewards are the galaxy colour's (tests/game/activities).
TEST_F(AppFlowTest, WatchedSparklesShineForTheRunAndAreOfferedAgainNextRun) {
    const fs::path prefs = dir_ / "prefs.json";
    Played watched = play("reward_watch", prefs);
    EXPECT_PASSED(watched);
    EXPECT_EQ(watched.where({{"kind", "log"}, {"text", "show RewardedVideo"}}).size(), 1u);
    EXPECT_TRUE(watched.where({{"kind", "prefs"}, {"key", "giftSparkles"}}).empty())
        << "the gift lasts for the run and is not stored";

    // A new run on the same preferences: no sparkles yet and the offer stands, even where an
    // earlier build stored the gift as a one-time reward.
    Played restarted = play("reward_restart", prefs);
    EXPECT_PASSED(restarted);
}

TEST_F(AppFlowTest, CancelledRewardStoresNothingAndKeepsTheButton) {
    Played run = play("reward_cancel");
    EXPECT_PASSED(run);
    EXPECT_EQ(run.where({{"kind", "ads"}, {"op", "rewardedClosed"}, {"result", false}}).size(), 1u);
    EXPECT_TRUE(run.where({{"kind", "prefs"}, {"key", "giftSparkles"}}).empty());
}

TEST_F(AppFlowTest, ConsentFormReturnsWhileRequiredAndAnErrorEndsTheLoop) {
    Played run = play("consent_loop");
    EXPECT_PASSED(run);
    auto errors = run.where({{"kind", "log"}, {"level", "error"}});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0]["text"].get<std::string>().find("could not be loaded"), std::string::npos);
    const long long stop = errors[0]["frame"];
    long long before = 0, after = 0;
    for (const json& e : run.where({{"kind", "consent"}})) {
        const bool request = e["op"] == "loadForm" || e["op"] == "showForm";
        if (request) (e["frame"].get<long long>() < stop ? before : after) += 1;
    }
    EXPECT_GE(before, 20) << "the form should keep coming back while consent is required";
    EXPECT_EQ(after, 0) << "no retry after an error";
    const json update = run.where({{"kind", "consent"}, {"op", "update"}}).at(0);
    EXPECT_EQ(update["debugGeography"], "eea");
    EXPECT_EQ(update["tagForUnderAgeOfConsent"], false);
}

TEST_F(AppFlowTest, AnsweredConsentIsNotAskedOnAReturnNorInALaterRun) {
    const fs::path prefs = dir_ / "prefs.json";
    // The panel flow comes back to the selection screen once.
    Played first = play("panel_flow", prefs);
    EXPECT_PASSED(first);
    EXPECT_EQ(first.where({{"kind", "consent"}, {"op", "showForm"}}).size(), 1u);
    EXPECT_EQ(first.where({{"kind", "consent"}, {"op", "update"}}).size(), 2u);
    Played later = play("selection_start", prefs);
    EXPECT_PASSED(later);
    EXPECT_TRUE(later.where({{"kind", "consent"}, {"op", "showForm"}}).empty());
    EXPECT_EQ(later.where({{"kind", "consent"}, {"op", "updated"}}).at(0)["status"], "obtained");
}

TEST_F(AppFlowTest, UnknownSceneNameLogsAndLeavesThePlayerOnTheSelectionScreen) {
    Played run = play("unknown_scene");
    EXPECT_PASSED(run);
    auto errors = run.where({{"kind", "log"}, {"level", "error"}});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0]["text"].get<std::string>().find("NoSuchSlime"), std::string::npos);
    EXPECT_EQ(run.object("/LoadingCanvas"), nullptr) << "the loading screen must go away";
    EXPECT_TRUE(run.where({{"kind", "ads"}, {"op", "showInterstitial"}}).empty());
    // The banner the choice took down comes back with the screen.
    const long long hide = run.frameOf({{"kind", "ads"}, {"op", "hideBanner"}});
    auto banners = run.where({{"kind", "ads"}, {"op", "showBanner"}, {"shown", true}});
    ASSERT_EQ(banners.size(), 2u);
    EXPECT_GT(banners[1]["frame"].get<long long>(), hide);
}

// A script may call the loading screen's LoadAdd by name before the screen has begun its load:
// an error line, and the load still goes through when its own call comes.
TEST_F(AppFlowTest, LoadAddBeforeTheLoadStartedIsRefusedAndTheActivityStillLoads) {
    const fs::path script = dir_ / "early_load_add.json";
    std::ofstream(script) << R"({"start": "selection", "steps": [
        {"wait": 0.6}, {"click": "/Canvas/Activities/RollSlime"},
        {"call": "LoadAdd", "on": "/LoadingCanvas:LoadingScreen"},
        {"wait": 2}]})";
    Played run = playFile(script);
    EXPECT_PASSED(run);
    auto errors = run.where({{"kind", "log"}, {"level", "error"}});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0]["text"].get<std::string>().find("LoadAdd"), std::string::npos);
    EXPECT_FALSE(
        run.where({{"kind", "scene"}, {"event", "activate"}, {"name", "RollSlime"}}).empty());
}

TEST_F(AppFlowTest, TestSceneLogsEachButtonPressAndTesteEachHeldFrame) {
    Played run = play("diagnostics");
    EXPECT_PASSED(run);
    std::vector<std::string> lines;
    for (const json& e : run.where({{"kind", "log"}})) lines.push_back(e["text"]);
    lines.erase(lines.begin());  // the scene's activation line
    EXPECT_EQ(lines,
              (std::vector<std::string>{"Pressed primary button.", "working", "working", "working",
                                        "Pressed secondary button.", "Pressed middle click."}));
}

TEST_F(AppFlowTest, PromotionLinkPrivacyLinkAndInfoPanelBanner) {
    Played run = play("privacy_and_promo");
    EXPECT_PASSED(run);
    auto urls = run.where({{"kind", "url"}});
    ASSERT_EQ(urls.size(), 2u);
    // Stored 1 moves on to image 2, and its link is the one opened.
    EXPECT_EQ(urls[0]["url"], "https://slimeworkshop.example/games/candy-lab");
    EXPECT_EQ(urls[1]["url"], "https://slimeworkshop.example/privacy");
    // The panel takes the banner down while open and brings it back when closed.
    auto banner = run.where({{"kind", "ads"}, {"op", "showBanner"}});
    auto hides = run.where({{"kind", "ads"}, {"op", "hideBanner"}});
    ASSERT_EQ(hides.size(), 1u);
    ASSERT_EQ(banner.size(), 2u);
    EXPECT_LT(hides[0]["frame"].get<long long>(), banner[1]["frame"].get<long long>());
}

TEST_F(AppFlowTest, EveryShellScenePlaysCleanly) {
    for (const char* scene : {"selection", "apptest"}) {
        SCOPED_TRACE(scene);
        const fs::path file = dir_ / (std::string(scene) + ".json");
        std::ofstream(file) << R"({"start": ")" << scene << R"(", "steps": [{"wait": 1}]})";
        Played run = playFile(file);
        EXPECT_PASSED(run);
        EXPECT_TRUE(run.where({{"kind", "log"}, {"level", "error"}}).empty());
    }
}

}  // namespace
}  // namespace game
