// AdsHandler: the game's advertising service over the ads kit. Its first instance survives
// every scene load; the timer it keeps spaces interstitials at least ten seconds apart and
// a stored counter alternates them between AdMob and Karvo across runs.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Reflect.h"
#include "engine/core/Script.h"

namespace kits::ads {
class AdsBackend;
}

namespace game {

class AdsHandler : public eng::Script {
  public:
    static void reflect(eng::Reflect<AdsHandler>& r);

    /// The surviving service; empty until the first one wakes. Callers skip their request
    /// when it is empty (a scene started without the selection screen).
    static inline eng::Ref<AdsHandler> Instance;
    /// Seconds of play since the last interstitial that was let through. Not stored.
    static inline float timeStore = 0.0f;

    bool isBannerOnTop = false;  ///< banner at the top edge instead of the bottom
    bool isBannerShow = true;    ///< false: this service never shows a banner

    void awake() override;
    void update() override;

    void ShowBanner();
    void RemoveBanner();
    /// The loading screen's interstitial: let through only after more than 10 s.
    void ShowShuffleKarvoAdmob();
    void ShowIntestitial();
    /// Shows an interstitial after more than 60 s; `time` is accepted for old bindings only.
    void ShowIntestitialAterTime(float time);
    void ShowIntestitialADmob();
    void ShowIntestitialKarvo();
    void ShowChartboost();
    void ShowRewardedVideo();
    void ShowRewardedVideoAdmob();
    /// Completion of this service's own rewarded videos, which give no reward.
    void CloseMethod(bool result);

  private:
    /// The ads kit of this runtime, or null when none is attached (the request is skipped).
    kits::ads::AdsBackend* ads() const;
};

}  // namespace game
