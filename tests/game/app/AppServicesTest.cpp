// Edge cases of the shell's services on a game host with the simulated kits: the haptic gate,
// the interstitial timers and the promotion banner's round of images.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "game/app/AdsHandler.h"
#include "game/app/LocalAdsBanner.h"
#include "game/app/VibrationManager.h"
#include "player/GameHost.h"
#include "player/Registration.h"

namespace game {
namespace {

using nlohmann::json;

// Drives the haptic, ads and promotion-banner components on a game host and judges them by the
// requests they leave in the trace. The host is built anew for each test, and a listener on its
// trace copies events into events_, which ops() then filters by kind and operation. Tests empty
// that list before an action, so a count belongs to that action alone. AdsHandler::timeStore and
// VibrationManager::instance are static and outlive a single test, so tests that depend on them
// set or reset them first.
class AppServicesTest : public ::testing::Test {
  protected:
    // The listener is in place before a test creates its first object, so requests made during a
    // component's wake-up are recorded too. types_ is declared before host_, so the host is
    // destroyed before the registry it was built with.
    AppServicesTest() {
        player::registerAll(types_);
        host_ = std::make_unique<player::GameHost>(types_, SLIME_SOURCE_DIR "/assets");
        host_->runtime().trace().addListener([this](const json& e) { events_.push_back(e); });
        types_.restoreStatics();
    }

    // Returns copies, so a result stays valid after events_ is cleared. An empty op matches any
    // operation of the kind, and the "op" field is then not read at all.
    std::vector<json> ops(const std::string& kind, const std::string& op = {}) const {
        std::vector<json> out;
        for (const json& e : events_) {
            if (e["kind"] == kind && (op.empty() || e["op"] == op)) out.push_back(e);
        }
        return out;
    }
    // Adding the component already runs its wake-up, which asks for a banner; the list is cleared
    // afterwards so that tests count only what they trigger themselves.
    AdsHandler& makeAds() {
        auto& ads = host_->runtime().createObject("Ads").addComponent<AdsHandler>();
        events_.clear();
        return ads;
    }

    eng::TypeRegistry types_;
    std::unique_ptr<player::GameHost> host_;
    std::vector<json> events_;
};

struct HapticCase {
    const char* name;
    std::function<void(VibrationManager&, const eng::Runtime&)> call;
    // True when the call must stay silent while isVibrate is off; false when it goes through
    // either way.
    bool gated;
    json expected;  // fields of the one request, when made
};

// Runs the whole table with the gate on, then off. Of the eleven calls, ten make a request with
// the gate on and two with it off: selection and stopContinue. The two stops differ, since
// StopVibration obeys the gate and StopContinueVibration does not. PlayAHAP has a null
// expectation: it makes no request in either state.
TEST_F(AppServicesTest, HapticGateSilencesAllButSelectionAndStop) {
    const std::vector<HapticCase> cases = {
        {"soft",
         [](auto& v, auto& r) { v.SoftVibration(r); },
         true,
         {{"op", "pulse"}, {"type", "softImpact"}, {"vibrateFallback", false}, {"rumble", false}}},
        {"light", [](auto& v, auto& r) { v.LightVibration(r); }, true, {{"type", "lightImpact"}}},
        {"medium",
         [](auto& v, auto& r) { v.MediumVibration(r); },
         true,
         {{"type", "mediumImpact"}}},
        {"heavy", [](auto& v, auto& r) { v.HeavyVibration(r); }, true, {{"type", "heavyImpact"}}},
        {"failure", [](auto& v, auto& r) { v.FailureVibration(r); }, true, {{"type", "failure"}}},
        {"selection",
         [](auto& v, auto& r) { v.SelectionVibration(r); },
         false,
         {{"type", "selection"}}},
        {"transient",
         [](auto& v, auto& r) { v.TransientHaptic(r); },
         true,
         {{"op", "transient"}, {"intensity", 0.5}, {"sharpness", 0.5}}},
        {"continuous",
         [](auto& v, auto& r) { v.ContinueVibaration(r, 0.8f, 0.3f, 2.0f); },
         true,
         {{"op", "continuous"},
          {"intensity", 0.8},
          {"sharpness", 0.3},
          {"duration", 2.0},
          {"fallbackType", nullptr},
          {"threaded", false},
          {"fullIntensity", true}}},
        {"stop", [](auto& v, auto& r) { v.StopVibration(r); }, true, {{"op", "stop"}}},
        {"stopContinue",
         [](auto& v, auto& r) { v.StopContinueVibration(r); },
         false,
         {{"op", "stop"}}},
        {"ahap", [](auto& v, auto&) { v.PlayAHAP(3); }, false, nullptr},
    };
    // Drops any manager left by earlier code, so that the default of isVibrate is read from a new
    // one.
    VibrationManager::instance.reset();
    EXPECT_TRUE(VibrationManager::Instance().isVibrate) << "pulses are on by default";
    for (const bool on : {true, false}) {
        VibrationManager::Instance().isVibrate = on;
        for (const HapticCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (on ? " on" : " off"));
            events_.clear();
            c.call(VibrationManager::Instance(), host_->runtime());
            auto made = ops("haptics");
            // "soft" gives true with the gate on and false with it off; "selection" gives true
            // both times; "ahap" gives false both times because its expected value is null.
            const bool expectRequest = !c.expected.is_null() && (on || !c.gated);
            ASSERT_EQ(made.size(), expectRequest ? 1u : 0u);
            if (!expectRequest) continue;
            // Looked up with at(): indexing a missing field would make it null, and an
            // expected null would then pass for a field the trace never wrote.
            const json& got = made[0];
            // Only the listed fields are compared, so a case may name just the ones that tell it
            // apart.
            for (const auto& [k, v] : c.expected.items()) {
                ASSERT_TRUE(got.contains(k)) << "the request has no field " << k;
                // The arguments are floats and the expected numbers doubles: 0.8f widens to about
                // 0.800000012, which is not equal to 0.8 but lies well within 1e-6.
                if (v.is_number_float()) {
                    EXPECT_NEAR(got.at(k).get<double>(), v.get<double>(), 1e-6) << k;
                } else {
                    EXPECT_EQ(got.at(k), v) << k;
                }
            }
        }
    }
    // The last round left isVibrate off; without this reset the silent manager would carry over to
    // the next test.
    VibrationManager::instance.reset();
}

TEST_F(AppServicesTest, InterstitialTimersLetThroughOnlyAboveTheirThresholds) {
    AdsHandler& ads = makeAds();
    struct Case {
        float timer;
        bool shown;
    };
    // The limit is strict: exactly 10 is refused and 10.01 passes.
    for (const Case c : {Case{10.0f, false}, Case{10.01f, true}, Case{0.0f, false}}) {
        SCOPED_TRACE(c.timer);
        events_.clear();
        AdsHandler::timeStore = c.timer;
        ads.ShowShuffleKarvoAdmob();
        EXPECT_EQ(ops("ads", "showInterstitial").size(), c.shown ? 1u : 0u);
        // A shown ad restarts the timer from 0, while a refused one leaves it alone, so the
        // waiting time already gathered is not lost.
        EXPECT_FLOAT_EQ(AdsHandler::timeStore, c.shown ? 0.0f : c.timer);
    }
    // This call has a longer wait of its own, again strict: 60 is refused and 60.5 passes.
    for (const Case c : {Case{60.0f, false}, Case{60.5f, true}}) {
        SCOPED_TRACE(c.timer);
        events_.clear();
        AdsHandler::timeStore = c.timer;
        ads.ShowIntestitialAterTime(1000.0f);  // the argument never changes the threshold
        auto shown = ops("ads", "showInterstitial");
        ASSERT_EQ(shown.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_FALSE(shown[0].contains("advertiser"));
        }
        EXPECT_FLOAT_EQ(AdsHandler::timeStore, c.shown ? 0.0f : c.timer);
    }
}

TEST_F(AppServicesTest, TheStoredAdCountNeverOverflowsAndKeepsAlternating) {
    // A stored count at the top of the int range (a long life, or an edited file) must not
    // overflow; the networks keep taking turns.
    AdsHandler& ads = makeAds();
    eng::Preferences& prefs = host_->runtime().prefs();
    struct Case {
        int stored;
        int next;
        const char* network;
    };
    // In these rows an odd new count goes to Admob and an even one to Karvo. INT_MAX is odd, so
    // INT_MAX - 1 steps to an odd count; INT_MAX itself wraps to 0, which is even and so keeps the
    // turns alternating.
    for (const Case c : {Case{INT_MAX - 1, INT_MAX, "Admob ad"}, Case{INT_MAX, 0, "Karvo ad"},
                         Case{-5, -4, "Karvo ad"}}) {
        SCOPED_TRACE(c.stored);
        prefs.setInt("AdsCount", c.stored);
        // A recorder per case, so a line logged for the previous network cannot satisfy this one.
        eng::LogRecorder logs(host_->runtime().log());
        // Above the limit of 10, and set in each round because a shown ad puts the timer back to
        // 0.
        AdsHandler::timeStore = 11.0f;
        ads.ShowShuffleKarvoAdmob();
        // The fallback 7 is none of the expected counts, so a missing key cannot pass.
        EXPECT_EQ(prefs.getInt("AdsCount", 7), c.next);
        EXPECT_TRUE(logs.contains(c.network, eng::LogLevel::Info));
    }
}

TEST_F(AppServicesTest, BannerIsAskedForOnlyWhenAllowedAndNotAlreadyUp) {
    AdsHandler& ads = makeAds();  // its wake-up put the banner up
    ads.ShowBanner();
    EXPECT_TRUE(ops("ads", "showBanner").empty());
    // With the banner down, the refusal that follows can come only from isBannerShow being false.
    ads.RemoveBanner();
    ads.isBannerShow = false;
    ads.ShowBanner();
    EXPECT_TRUE(ops("ads", "showBanner").empty());
    ads.isBannerShow = true;
    ads.isBannerOnTop = true;
    ads.ShowBanner();
    // The list was not cleared in between: both earlier asks left nothing, so the one request is
    // the last call's.
    ASSERT_EQ(ops("ads", "showBanner").size(), 1u);
    EXPECT_EQ(ops("ads", "showBanner")[0]["position"], "top");
}

TEST_F(AppServicesTest, PromotionBannerWalksItsImagesAndRestartsFromAStrayNumber) {
    eng::Runtime& rt = host_->runtime();
    std::vector<std::shared_ptr<eng::Sprite>> images = {std::make_shared<eng::Sprite>(),
                                                        std::make_shared<eng::Sprite>(),
                                                        std::make_shared<eng::Sprite>()};
    struct Case {
        int stored;
        int shown;
    };
    // The next image is the stored number plus one. With three images, 2 + 1 = 3 runs off the end
    // and wraps to 0; 7 and -3 are outside the list and restart at 0 as well.
    for (const Case c : {Case{0, 1}, Case{1, 2}, Case{2, 0}, Case{7, 0}, Case{-3, 0}}) {
        SCOPED_TRACE(c.stored);
        rt.prefs().setInt("AdsBanner", c.stored);
        eng::GameObject& o = rt.createObject("Promo");
        // Kept inactive until the image list is filled, because the banner picks its image when
        // the object wakes.
        o.setActive(false);
        auto& image = o.addComponent<eng::Image>();
        auto& banner = o.addComponent<LocalAdsBanner>();
        banner.AdsImages = images;
        o.setActive(true);
        EXPECT_EQ(banner.numberAD, c.shown);
        // The number shown is also stored, so the next visit carries on from it.
        EXPECT_EQ(rt.prefs().getInt("AdsBanner"), c.shown);
        EXPECT_EQ(image.sprite, images[static_cast<std::size_t>(c.shown)]);
        banner.ClickADs();  // no links: an error line, not a read past the list
    }
}

}  // namespace
}  // namespace game
