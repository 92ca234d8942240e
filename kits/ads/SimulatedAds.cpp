/*
 * Simulates an ads package: requests change a few members, are written to the trace and, for
 * full-screen ads, are answered by callback. One full-screen ad can show at a time, held in
 * showing_ from the request until it ends. The end comes from a timer queued with post(), which
 * interactive_ turns off, or from closeInterstitial() and finishRewarded(). Both ways meet in
 * endInterstitial() and endRewarded(), which free the slot before the callback runs. Nothing shows
 * until initialize() has been called.
 */
#include "kits/ads/SimulatedAds.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>

namespace kits::ads {

using nlohmann::json;

namespace {

// The match is exact, case included; other spellings give nullopt, which readSettings() turns into
// its error.
std::optional<RewardedOutcome> outcomeNamed(const std::string& name) {
    if (name == "watched") return RewardedOutcome::Watched;
    if (name == "cancelled") return RewardedOutcome::Cancelled;
    if (name == "none") return RewardedOutcome::None;
    return std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------- settings

eng::Result<SimulatedAdsSettings> SimulatedAds::readSettings(const json& j) const {
    if (!j.is_object()) return eng::Error{"ads: settings must be an object"};
    // Starting from the current settings lets keys that are left out keep their values.
    SimulatedAdsSettings s = settings_;
    // Emptied so that it holds a value only if this object names consentSet, which lets apply()
    // tell "not mentioned" from false.
    s.consentSet.reset();
    for (const auto& [key, value] : j.items()) {
        const std::string& name = key;  // some compilers cannot capture a binding
        const auto wrong = [&name](const char* want) {
            return eng::Error{"ads: setting \"" + name + "\" must be " + want};
        };
        if (key == "interstitialFill" || key == "consentSet") {
            if (!value.is_boolean()) return wrong("true or false");
            if (key == "consentSet") {
                s.consentSet = value.get<bool>();
            } else {
                s.interstitialFill = value.get<bool>();
            }
        } else if (key == "rewarded") {
            const auto outcome =
                value.is_string() ? outcomeNamed(value.get<std::string>()) : std::nullopt;
            if (!outcome) return wrong("\"watched\", \"cancelled\" or \"none\"");
            s.rewarded = *outcome;
        } else if (key == "rewardedFrames" || key == "interstitialFrames") {
            // The type is tested before the value is read, and the range is tested as long long
            // before the narrowing to int below: 0 and 1000001 are refused, 1 and 1000000 pass.
            if (!value.is_number_integer() || value.get<long long>() < 1 ||
                value.get<long long>() > 1'000'000) {
                return wrong("a whole number of frames from 1");
            }
            (key == "rewardedFrames" ? s.rewardedFrames : s.interstitialFrames) = value.get<int>();
        } else {
            return eng::Error{"ads: unknown setting \"" + key + "\""};
        }
    }
    return s;
}

void SimulatedAds::apply(const SimulatedAdsSettings& settings) {
    settings_ = settings;
    // consentSet is a one-time change to live state and not a lasting setting. It is copied over
    // and cleared, and it leaves the answer in consent_ as it was.
    if (settings_.consentSet) consentSet_ = *settings_.consentSet;
    settings_.consentSet.reset();
}

eng::Status SimulatedAds::configure(const json& settings) {
    auto read = readSettings(settings);
    if (!read) return eng::Error{read.error()};
    apply(*read);
    return eng::okStatus();
}

// ---------------------------------------------------------------- consent and start-up

bool SimulatedAds::userConsentWasSet() {
    trace({{"op", "consentQuery"}, {"result", consentSet_}});
    return consentSet_;
}

void SimulatedAds::setUserConsent(bool accept) {
    trace({{"op", "setConsent"}, {"accept", accept}});
    consentSet_ = true;
    consent_ = accept;
}

void SimulatedAds::initialize() {
    trace({{"op", "initialize"}});
    initialized_ = true;
}

// ---------------------------------------------------------------- banner

bool SimulatedAds::isBannerOnScreen() {
    trace({{"op", "bannerQuery"}, {"result", banner_.has_value()}});
    return banner_.has_value();
}

void SimulatedAds::showBanner(BannerPosition position, BannerType type) {
    json event = {{"op", "showBanner"},
                  {"position", toString(position)},
                  {"type", toString(type)},
                  {"shown", initialized_}};
    if (!initialized_) event["reason"] = "notInitialized";
    trace(std::move(event));
    // A refused request is traced with its reason but leaves banner_ unchanged.
    if (initialized_) banner_ = position;
}

void SimulatedAds::hideBanner() {
    trace({{"op", "hideBanner"}});
    banner_.reset();
}

// ---------------------------------------------------------------- full-screen ads

const char* SimulatedAds::refusal() const {
    // Null means a full-screen ad may start. Start-up is tested before the busy state, so the
    // reason names the first obstacle.
    if (!initialized_) return "notInitialized";
    if (showing_ != Showing::Nothing) return "busy";
    return nullptr;
}

bool SimulatedAds::isInterstitialAvailable() {
    const bool ready = settings_.interstitialFill && !refusal();
    trace({{"op", "interstitialQuery"}, {"result", ready}});
    return ready;
}

void SimulatedAds::showInterstitial(std::optional<Advertiser> advertiser, ClosedCallback onClosed) {
    const char* why = refusal();
    // Fill is consulted only when nothing else refuses: before initialize() the reason is
    // "notInitialized" even with the fill off. Rewarded videos do not look at this setting.
    if (!why && !settings_.interstitialFill) why = "noFill";
    json event = {{"op", "showInterstitial"}, {"shown", why == nullptr}};
    if (advertiser) event["advertiser"] = toString(*advertiser);
    if (why) event["reason"] = why;
    trace(std::move(event));
    if (why) {
        // A caller that waits for the close must not wait forever when nothing showed.
        if (onClosed) post(1, std::move(onClosed));
        return;
    }
    showing_ = Showing::Interstitial;
    showingAdvertiser_ = advertiser;
    onClosed_ = std::move(onClosed);
    // Each show takes a new number, and the timer below remembers its own.
    const long long id = ++showId_;
    if (!interactive_) {
        post(settings_.interstitialFrames, [this, id] {
            // An ad closed early leaves its timer queued. If show 1 is closed and show 2 starts,
            // the timer of show 1 finds showId_ at 2 and does nothing; if no new show started, the
            // test of showing_ stops it.
            if (showId_ == id && showing_ == Showing::Interstitial) endInterstitial(false);
        });
    }
}

void SimulatedAds::showRewarded(std::optional<Advertiser> advertiser, RewardCallback onDone) {
    const char* why = refusal();
    json event = {{"op", "showRewarded"}, {"shown", why == nullptr}};
    if (advertiser) event["advertiser"] = toString(*advertiser);
    if (why) event["reason"] = why;
    trace(std::move(event));
    if (why) {
        // A refusal counts as no reward, and the answer still waits a frame so that it does not
        // arrive inside the request.
        if (onDone) post(1, [onDone = std::move(onDone)] { onDone(false); });
        return;
    }
    showing_ = Showing::Rewarded;
    showingAdvertiser_ = advertiser;
    onDone_ = std::move(onDone);
    const long long id = ++showId_;
    if (!interactive_) {
        post(settings_.rewardedFrames, [this, id] {
            if (showId_ != id || showing_ != Showing::Rewarded) return;
            // The outcome is read when the timer fires, so settings applied during the video still
            // decide it, while its length was fixed when the timer was queued.
            switch (settings_.rewarded) {
                case RewardedOutcome::Watched:
                    endRewarded(true, false);
                    break;
                case RewardedOutcome::Cancelled:
                    endRewarded(false, false);
                    break;
                case RewardedOutcome::None:
                    // An empty result ends the video without calling onDone, to play a package
                    // that loses it.
                    endRewarded(std::nullopt, false);
                    break;
            }
        });
    }
}

void SimulatedAds::endInterstitial(bool later) {
    // Freed before the callback runs, so a callback that asks for the next ad is not refused as
    // "busy".
    showing_ = Showing::Nothing;
    json event = {{"op", "interstitialClosed"}};
    if (showingAdvertiser_) event["advertiser"] = toString(*showingAdvertiser_);
    showingAdvertiser_.reset();
    trace(std::move(event));
    // Taken out of the member first, because the callback may start another show that stores its
    // own there.
    ClosedCallback done = std::exchange(onClosed_, {});
    if (!done) return;
    // The timer already runs in a later frame than the request and calls back directly; a close
    // from outside passes true and has the callback delivered in a later frame.
    if (later) {
        post(1, std::move(done));
    } else {
        done();
    }
}

void SimulatedAds::endRewarded(std::optional<bool> result, bool later) {
    showing_ = Showing::Nothing;
    // The trace keeps three outcomes apart: true, false, and null for a video that was lost.
    json event = {{"op", "rewardedClosed"}, {"result", result ? json(*result) : json(nullptr)}};
    if (showingAdvertiser_) event["advertiser"] = toString(*showingAdvertiser_);
    showingAdvertiser_.reset();
    trace(std::move(event));
    RewardCallback done = std::exchange(onDone_, {});
    // Without a result the callback has already been taken out of onDone_, so it is dropped here
    // and cannot be called for a later video.
    if (!done || !result) return;
    if (later) {
        post(1, [done = std::move(done), watched = *result] { done(watched); });
    } else {
        done(*result);
    }
}

// Returns false, changing nothing, unless an interstitial is showing; a rewarded video does not
// count.
bool SimulatedAds::closeInterstitial() {
    if (showing_ != Showing::Interstitial) return false;
    endInterstitial(true);
    return true;
}

// The caller's answer replaces the configured outcome, and the timer, if one was queued, then
// finds the show over.
bool SimulatedAds::finishRewarded(bool watched) {
    if (showing_ != Showing::Rewarded) return false;
    endRewarded(watched, true);
    return true;
}

}  // namespace kits::ads
