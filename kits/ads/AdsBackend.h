// What the game asks of an ads mediation package. A back end implements:
//   userConsentWasSet, setUserConsent, initialize,
//   isBannerOnScreen, showBanner, hideBanner,
//   isInterstitialAvailable, showInterstitial, showRewarded.
// Callbacks always arrive on the main thread, in a later frame than the request.
#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <optional>
#include <string_view>

#include "engine/ui/UIRect.h"

namespace kits::ads {

/// The networks the game names; a request without one leaves the choice to the package.
enum class Advertiser { AdMob, Chartboost, Karvo };
enum class BannerPosition { Top, Bottom };
/// Only the plain banner is used; the enum leaves room for other sizes.
enum class BannerType { Banner };

/// "AdMob", "Chartboost", "Karvo": as traces and log lines spell them.
std::string_view toString(Advertiser advertiser);
/// "top" or "bottom".
std::string_view toString(BannerPosition position);
/// "banner".
std::string_view toString(BannerType type);

/// The strip a banner covers at `position` on a virtual screen of `screen` pixels (origin
/// bottom-left): the full width and 14 % of the width high, the height of a phone banner
/// stretched to the screen's width. It takes every touch on it, so layouts keep buttons out.
eng::Rect bannerStrip(glm::vec2 screen, BannerPosition position);

/// Called once the interstitial has gone away (or at once, a frame later, when none showed).
using ClosedCallback = std::function<void()>;
/// Called with true when the reward is due, false when the video was skipped or failed.
using RewardCallback = std::function<void(bool rewarded)>;

/// The ads package as the game sees it. Main thread only.
class AdsBackend {
  public:
    virtual ~AdsBackend() = default;

    /// Whether the player's consent answer has been stored in the package yet.
    virtual bool userConsentWasSet() = 0;
    /// Stores the player's consent answer; later ads are personalised only when true.
    virtual void setUserConsent(bool accept) = 0;
    /// Starts the package; ads requested before this show nothing. Repeat calls are harmless.
    virtual void initialize() = 0;

    /// Whether a banner is on screen now.
    virtual bool isBannerOnScreen() = 0;
    /// Puts a banner at the top or bottom edge; replaces one already shown.
    virtual void showBanner(BannerPosition position, BannerType type) = 0;
    /// Takes the banner off screen; harmless when none is shown.
    virtual void hideBanner() = 0;

    /// Whether some network has an interstitial ready (the question names no advertiser).
    virtual bool isInterstitialAvailable() = 0;
    /// Shows a full-screen interstitial, from `advertiser` or the package's choice.
    /// `onClosed` may be empty.
    virtual void showInterstitial(std::optional<Advertiser> advertiser,
                                  ClosedCallback onClosed) = 0;
    /// Shows a rewarded video, from `advertiser` or the package's choice; `onDone` learns
    /// whether the reward is due. A package that loses the video may never call back.
    virtual void showRewarded(std::optional<Advertiser> advertiser, RewardCallback onDone) = 0;
};

}  // namespace kits::ads
