// The ads back end of tests and the headless runner: every request becomes an "ads" trace event,
// and callbacks are held back to the UI-events phase (5) of a later frame, as a phone delivers
// them to the main thread between frames. The desktop player draws its overlays over this one.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "engine/core/Result.h"
#include "engine/core/Runtime.h"
#include "kits/DeferredBackend.h"
#include "kits/ads/AdsBackend.h"

namespace kits::ads {

/// How a simulated rewarded video ends.
enum class RewardedOutcome {
    Watched,    ///< the callback gets true
    Cancelled,  ///< the callback gets false
    None,       ///< the video ends and the callback never comes
};

/// What the simulated package answers; the keys of configure() are these names.
struct SimulatedAdsSettings {
    bool interstitialFill = true;  ///< whether interstitials are available and show
    RewardedOutcome rewarded = RewardedOutcome::Watched;
    /// Overwrites whether a consent answer is stored, when given (none is stored at first).
    std::optional<bool> consentSet = std::nullopt;
    int rewardedFrames = 1;      ///< frames a rewarded video stays on screen, >= 1
    int interstitialFrames = 1;  ///< frames an interstitial stays on screen, >= 1
};

class SimulatedAds final : public AdsBackend, public DeferredBackend {
  public:
    SimulatedAds() : DeferredBackend("ads") {}

    /// Applies the settings object ({"interstitialFill": true, ...}); an unknown key or a
    /// wrong type refuses the whole object, naming the key, and changes nothing.
    eng::Status configure(const nlohmann::json& settings);
    /// The settings `json` would give, starting from the current ones; nothing is applied.
    eng::Result<SimulatedAdsSettings> readSettings(const nlohmann::json& json) const;
    /// Takes the settings; a given `consentSet` overwrites the stored-consent state once.
    void apply(const SimulatedAdsSettings& settings);
    const SimulatedAdsSettings& settings() const { return settings_; }

    /// With interactive on, a full-screen ad stays until closeInterstitial() or
    /// finishRewarded() instead of a number of frames: the player's overlays use this.
    void setInteractive(bool interactive) { interactive_ = interactive; }
    bool interactive() const { return interactive_; }

    // AdsBackend
    bool userConsentWasSet() override;
    void setUserConsent(bool accept) override;
    void initialize() override;
    bool isBannerOnScreen() override;
    void showBanner(BannerPosition position, BannerType type) override;
    void hideBanner() override;
    bool isInterstitialAvailable() override;
    void showInterstitial(std::optional<Advertiser> advertiser, ClosedCallback onClosed) override;
    void showRewarded(std::optional<Advertiser> advertiser, RewardCallback onDone) override;

    // What an overlay needs to draw; none of these is traced.
    bool initialized() const { return initialized_; }
    /// The consent answer stored last (false until one is).
    bool userConsent() const { return consent_; }
    bool bannerShown() const { return banner_.has_value(); }
    /// Where the banner is, when one is shown.
    std::optional<BannerPosition> bannerPosition() const { return banner_; }
    bool interstitialShowing() const { return showing_ == Showing::Interstitial; }
    bool rewardedShowing() const { return showing_ == Showing::Rewarded; }
    /// The advertiser asked for by the full-screen ad on show, if one was named.
    std::optional<Advertiser> showingAdvertiser() const { return showingAdvertiser_; }
    /// Closes the interstitial on show; its callback comes in the next frame. False if none.
    bool closeInterstitial();
    /// Ends the rewarded video on show with `watched` as its result, which its callback gets
    /// in the next frame. False if none.
    bool finishRewarded(bool watched);

  private:
    enum class Showing { Nothing, Interstitial, Rewarded };
    /// Why a full-screen ad cannot show now, or null when it can.
    const char* refusal() const;
    /// Takes the full-screen ad off; its callback runs now (`later` false) or next frame.
    void endInterstitial(bool later);
    void endRewarded(std::optional<bool> result, bool later);

    SimulatedAdsSettings settings_;
    bool interactive_ = false;
    bool initialized_ = false;
    bool consentSet_ = false;
    bool consent_ = false;
    std::optional<BannerPosition> banner_;
    Showing showing_ = Showing::Nothing;
    std::optional<Advertiser> showingAdvertiser_;
    long long showId_ = 0;  ///< tells a timed end from one meant for an earlier ad
    ClosedCallback onClosed_;
    RewardCallback onDone_;
};

}  // namespace kits::ads
