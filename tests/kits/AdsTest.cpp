// The simulated ads package: what each request shows, what the queries answer, and in which
// frame and phase its callbacks arrive.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kits/ads/SimulatedAds.h"
#include "tests/kits/KitsFixture.h"

namespace {

using kits::ads::Advertiser;
using kits::ads::BannerPosition;
using kits::ads::BannerType;
using kits::ads::SimulatedAds;
using nlohmann::json;
using test::Lines;

// Most tests drive the kit's own backend, while the table test and the consent test attach further
// SimulatedAds to the same runtime. Outcomes are read from two places: the probe record, which
// holds the callback lines in order, and the trace, where last() and ops() find what each call
// logged.
class Ads : public test::KitsFixture {
  protected:
    // ads() and sim() reach the same state: the interface a game calls, and the simulation's own
    // accessors and controls. Queries made through ads() leave trace entries.
    kits::ads::AdsBackend& ads() { return kits.ads(); }
    SimulatedAds& sim() { return kits.simulatedAds(); }

    // The backend is a parameter so that the table test can pass its own instance instead of the
    // kit's.
    void requestInterstitial(kits::ads::AdsBackend& backend) {
        backend.showInterstitial(std::nullopt, [this] { noteCallback("closed"); });
    }
    void requestRewarded(kits::ads::AdsBackend& backend) {
        backend.showRewarded(std::nullopt, [this](bool rewarded) {
            noteCallback(rewarded ? "reward" : "noReward");
        });
    }
    /// The record's callback lines and the updates of probe "A", in order.
    Lines callbacksAndUpdates() {
        // take() also empties the record, so a second call sees only newer lines. The update lines
        // are kept because they show whether a callback came before or after that frame's updates.
        Lines out;
        for (const auto& line : record.take()) {
            if (line.starts_with("cb ") || line == "A.update") out.push_back(line);
        }
        return out;
    }
};

// A request made in a script's update; the callback comes in phase 5 of a later frame, before
// that frame's updates, and never inside the request.
TEST_F(Ads, FullScreenCallbacksArriveInPhaseFiveOfTheFrameTheAdEnds) {
    // framesLater counts from the frame of the request. The loop that builds the expected lines
    // starts at 1, so a 0 matches no frame and result goes unused.
    struct Case {
        std::string name;
        json settings;
        bool initialize;
        bool rewarded;  // else an interstitial
        std::string result;
        int framesLater;  // 0: the callback never comes
    };
    // The case without fill also asks for three frames, yet closes after one: the duration counts
    // only for an ad that is really shown.
    const std::vector<Case> cases = {
        {"interstitial, one frame", {{"interstitialFrames", 1}}, true, false, "closed", 1},
        {"interstitial, three frames", {{"interstitialFrames", 3}}, true, false, "closed", 3},
        {"interstitial without fill closes at once",
         {{"interstitialFill", false}, {"interstitialFrames", 3}},
         true,
         false,
         "closed",
         1},
        {"interstitial before initialize", json::object(), false, false, "closed", 1},
        {"rewarded watched", {{"rewarded", "watched"}}, true, true, "reward", 1},
        {"rewarded cancelled after two frames",
         {{"rewarded", "cancelled"}, {"rewardedFrames", 2}},
         true,
         true,
         "noReward",
         2},
        {"rewarded lost", {{"rewarded", "none"}, {"rewardedFrames", 2}}, true, true, "", 0},
        {"rewarded before initialize", {{"rewarded", "watched"}}, false, true, "noReward", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh backend for each case keeps one row's settings and initialization out of the
        // next.
        SimulatedAds backend;
        backend.attach(runtime);
        ASSERT_TRUE(backend.configure(c.settings).ok());
        if (c.initialize) backend.initialize();

        auto& requester = probe("A");
        // The update hook runs every frame, so this flag limits the case to one request.
        bool asked = false;
        requester.whenUpdate = [&](test::Probe&) {
            if (asked) return;
            asked = true;
            c.rewarded ? requestRewarded(backend) : requestInterstitial(backend);
        };
        // The request happens inside this step, which makes the count read after it the asking
        // frame. Clearing the record then drops that frame's lines, so a callback fired inside the
        // request would be missing below and fail the cases that expect one.
        step();
        const long long asking = frameCount();
        record.clear();
        // Four frames outlast the longest wait of three, so a repeated callback would show up too.
        step(4);
        const Lines got = callbacksAndUpdates();
        // The hook refers to locals of this iteration, so the probe must be gone before the next
        // case.
        runtime.destroy(requester.gameObject());
        step();

        Lines expected;
        // With framesLater 3 and a request in frame 10, this gives two updates, "cb closed @13",
        // then two more updates.
        for (int f = 1; f <= 4; ++f) {
            if (f == c.framesLater) {
                expected.push_back("cb " + c.result + " @" + std::to_string(asking + f));
            }
            expected.push_back("A.update");
        }
        EXPECT_EQ(got, expected);
    }
}

TEST_F(Ads, ARequestMadeInsideACallbackIsAnsweredInTheFollowingFrame) {
    sim().initialize();
    // With the request made after frame N, the reward comes in N+1 and the inner request is made
    // there, so its close is due in N+2. A backend that also answered requests added while it was
    // calling back would put both in N+1.
    ads().showRewarded(Advertiser::AdMob, [this](bool) {
        noteCallback("reward");
        ads().showInterstitial(Advertiser::Karvo, [this] { noteCallback("closed"); });
    });
    const long long asking = frameCount();
    step(3);
    EXPECT_EQ(record.take(), (Lines{"cb reward @" + std::to_string(asking + 1),
                                    "cb closed @" + std::to_string(asking + 2)}));
}

TEST_F(Ads, OneFullScreenAdAtATime) {
    sim().initialize();
    requestRewarded(ads());
    EXPECT_TRUE(sim().rewardedShowing());
    EXPECT_FALSE(ads().isInterstitialAvailable());
    // The refused request is traced with its reason and is not queued: one step later the rewarded
    // ad is over and no interstitial has taken its place.
    requestInterstitial(ads());
    EXPECT_EQ(last("showInterstitial")["reason"], "busy");
    EXPECT_FALSE(sim().interstitialShowing());
    step();
    EXPECT_FALSE(sim().rewardedShowing());
    EXPECT_TRUE(ads().isInterstitialAvailable());
}

TEST_F(Ads, WithoutFillTheQueryAnswersFalseAndNothingShows) {
    // The kit takes its settings under the "ads" key, whereas a backend configured directly takes
    // the inner object.
    configure({{"ads", {{"interstitialFill", false}}}});
    sim().initialize();
    EXPECT_FALSE(ads().isInterstitialAvailable());
    ads().showInterstitial(Advertiser::Chartboost, {});
    EXPECT_FALSE(sim().interstitialShowing());
    EXPECT_EQ(last("interstitialQuery")["result"], false);
    const json shown = last("showInterstitial");
    EXPECT_EQ(shown["shown"], false);
    EXPECT_EQ(shown["reason"], "noFill");
    EXPECT_EQ(shown["advertiser"], "Chartboost");
    step(3);
    // No ad was on screen, so no close is traced. The caller's own closed callback is a separate
    // matter and still comes, as the table above checks.
    EXPECT_TRUE(last("interstitialClosed").is_null());
}

TEST_F(Ads, TheInterstitialIsOnScreenForItsFramesAndTracesItsClose) {
    // Shown after frame N with two frames, the ad is still up after N+1 and gone after N+2.
    configure({{"ads", {{"interstitialFrames", 2}}}});
    sim().initialize();
    EXPECT_TRUE(ads().isInterstitialAvailable());
    ads().showInterstitial(Advertiser::AdMob, {});
    EXPECT_TRUE(sim().interstitialShowing());
    EXPECT_EQ(sim().showingAdvertiser(), Advertiser::AdMob);
    step();
    EXPECT_TRUE(sim().interstitialShowing());
    step();
    EXPECT_FALSE(sim().interstitialShowing());
    const json closed = last("interstitialClosed");
    EXPECT_EQ(closed["advertiser"], "AdMob");
    EXPECT_EQ(closed["frame"], frameCount());
}

TEST_F(Ads, AdvertisersAreNamedInTheTraceOnlyWhenGiven) {
    const std::vector<std::pair<std::optional<Advertiser>, json>> cases = {
        {Advertiser::AdMob, "AdMob"},
        {Advertiser::Chartboost, "Chartboost"},
        {Advertiser::Karvo, "Karvo"},
        {std::nullopt, nullptr},
    };
    sim().initialize();
    for (const auto& [advertiser, name] : cases) {
        // Both requests come without a step between them, so the second is made while the
        // interstitial is up. Only the trace entry matters here, and it must name the advertiser
        // whatever the outcome.
        ads().showInterstitial(advertiser, {});
        ads().showRewarded(advertiser, {});
        step(2);
        for (const char* op : {"showInterstitial", "showRewarded"}) {
            const json e = last(op);
            // Without an advertiser the key is left out altogether, not written as null.
            EXPECT_EQ(e.contains("advertiser"), !name.is_null()) << op;
            if (!name.is_null()) {
                EXPECT_EQ(e["advertiser"], name) << op;
            }
        }
    }
}

TEST_F(Ads, BannerFlagFollowsShowAndHide) {
    sim().initialize();
    EXPECT_FALSE(ads().isBannerOnScreen());
    ads().showBanner(BannerPosition::Top, BannerType::Banner);
    EXPECT_TRUE(ads().isBannerOnScreen());
    EXPECT_EQ(sim().bannerPosition(), BannerPosition::Top);
    // Showing again without hiding first moves the banner.
    ads().showBanner(BannerPosition::Bottom, BannerType::Banner);
    EXPECT_EQ(sim().bannerPosition(), BannerPosition::Bottom);
    const json shown = last("showBanner");
    EXPECT_EQ(shown["position"], "bottom");
    EXPECT_EQ(shown["type"], "banner");
    ads().hideBanner();
    EXPECT_FALSE(ads().isBannerOnScreen());
    ads().hideBanner();
    EXPECT_FALSE(sim().bannerShown());
    // The second hide changes nothing but is still traced. The sim() reads add no entries, so only
    // the calls made through ads() and the initialize appear.
    EXPECT_EQ(ops("ads"),
              (std::vector<std::string>{"initialize", "bannerQuery", "showBanner", "bannerQuery",
                                        "showBanner", "hideBanner", "bannerQuery", "hideBanner"}));
    EXPECT_EQ(last("bannerQuery")["result"], false);
}

TEST_F(Ads, NoBannerBeforeInitialize) {
    ads().showBanner(BannerPosition::Bottom, BannerType::Banner);
    EXPECT_FALSE(ads().isBannerOnScreen());
    EXPECT_EQ(last("showBanner")["reason"], "notInitialized");
}

TEST_F(Ads, ConsentIsUnsetUntilStoredOrConfigured) {
    // Nothing here calls initialize: consent can be stored and queried before it.
    EXPECT_FALSE(ads().userConsentWasSet());
    ads().setUserConsent(true);
    EXPECT_TRUE(ads().userConsentWasSet());
    EXPECT_TRUE(sim().userConsent());
    EXPECT_EQ(last("setConsent")["accept"], true);
    EXPECT_EQ(last("consentQuery")["result"], true);

    SimulatedAds returning;
    returning.attach(runtime);
    ASSERT_TRUE(returning.configure({{"consentSet", true}}).ok());
    EXPECT_TRUE(returning.userConsentWasSet());
    // Later settings without the key leave the stored answer alone.
    ASSERT_TRUE(returning.configure({{"rewarded", "none"}}).ok());
    EXPECT_TRUE(returning.userConsentWasSet());
}

TEST_F(Ads, InteractiveAdsWaitForTheOverlayAndCallBackTheFrameAfter) {
    sim().setInteractive(true);
    sim().initialize();
    requestRewarded(ads());
    // Without interactive mode the ad would have ended after the first of these frames.
    step(5);
    EXPECT_TRUE(sim().rewardedShowing());
    // Closing works only for the kind of ad that is up, and the first answer stands: a second
    // finish returns false.
    EXPECT_FALSE(sim().closeInterstitial());
    EXPECT_TRUE(sim().finishRewarded(false));
    EXPECT_FALSE(sim().rewardedShowing());
    EXPECT_FALSE(sim().finishRewarded(true));
    // Finishing traces the close at once but leaves the callback for the next frame's step.
    EXPECT_TRUE(record.lines().empty());
    EXPECT_EQ(last("rewardedClosed")["result"], false);
    const long long closing = frameCount();
    step();
    EXPECT_EQ(record.take(), (Lines{"cb noReward @" + std::to_string(closing + 1)}));

    requestInterstitial(ads());
    step(3);
    EXPECT_TRUE(sim().closeInterstitial());
    step();
    EXPECT_EQ(record.take(), (Lines{"cb closed @" + std::to_string(frameCount())}));
}

TEST_F(Ads, DetachingDropsWaitingCallbacks) {
    sim().initialize();
    requestRewarded(ads());
    // The callback was due in the next frame, so detaching now catches it while it waits. The
    // runtime keeps stepping without the kit.
    kits.detach();
    EXPECT_EQ(kits::Kits::find(runtime), nullptr);
    step(3);
    EXPECT_TRUE(record.lines().empty());
}

}  // namespace
