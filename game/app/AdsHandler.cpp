/*
 * Passes the game's banner, interstitial and rewarded video requests to the ads kit, looked up
 * anew through ads() on each call. awake() settles which instance stays, then starts the kit and
 * asks for the banner. update() adds frame time to timeStore, which gates ShowShuffleKarvoAdmob
 * and ShowIntestitialAterTime; the first of these and ShowIntestitial set it back to zero.
 * Rewarded videos report to CloseMethod.
 */
#include "game/app/AdsHandler.h"

#include <climits>

#include "engine/core/Runtime.h"
#include "kits/Kits.h"

namespace game {

void AdsHandler::reflect(eng::Reflect<AdsHandler>& r) {
    r.staticField("Instance", &AdsHandler::Instance)
        .field("isBannerOnTop", &AdsHandler::isBannerOnTop)
        .field("isBannerShow", &AdsHandler::isBannerShow)
        .staticField("timeStore", &AdsHandler::timeStore)
        .method("ShowBanner", &AdsHandler::ShowBanner)
        .method("RemoveBanner", &AdsHandler::RemoveBanner)
        .method("ShowShuffleKarvoAdmob", &AdsHandler::ShowShuffleKarvoAdmob)
        .method("ShowIntestitial", &AdsHandler::ShowIntestitial)
        .method("ShowIntestitialAterTime", &AdsHandler::ShowIntestitialAterTime)
        .method("ShowIntestitialADmob", &AdsHandler::ShowIntestitialADmob)
        .method("ShowIntestitialKarvo", &AdsHandler::ShowIntestitialKarvo)
        .method("ShowChartboost", &AdsHandler::ShowChartboost)
        .method("ShowRewardedVideo", &AdsHandler::ShowRewardedVideo)
        .method("ShowRewardedVideoAdmob", &AdsHandler::ShowRewardedVideoAdmob)
        .method("CloseMethod", &AdsHandler::CloseMethod);
}

using kits::ads::Advertiser;

kits::ads::AdsBackend* AdsHandler::ads() const {
    kits::Kits* k = kits::Kits::find(runtime());
    return k ? &k->ads() : nullptr;
}

void AdsHandler::awake() {
    // Instance is a Ref that tests false while empty, so the first object to wake claims it and a
    // later copy removes itself.
    if (!Instance) {
        Instance = this;
        runtime().dontDestroyOnLoad(gameObject());
    } else {
        // A reload of the first scene brings a copy; the one already alive keeps the timer.
        runtime().destroy(gameObject());
    }
    // The copy still settles consent and starts the package: both are harmless to repeat.
    if (kits::ads::AdsBackend* a = ads()) {
        if (!a->userConsentWasSet()) a->setUserConsent(true);
        a->initialize();
    }
    ShowBanner();
}

void AdsHandler::update() {
    timeStore += time().deltaTime;
}

void AdsHandler::ShowBanner() {
    kits::ads::AdsBackend* a = ads();
    // A banner already on screen is left alone, so repeated calls, such as a copy's awake(), do
    // not request another.
    if (!a || !isBannerShow || a->isBannerOnScreen()) return;
    a->showBanner(
        isBannerOnTop ? kits::ads::BannerPosition::Top : kits::ads::BannerPosition::Bottom,
        kits::ads::BannerType::Banner);
}

void AdsHandler::RemoveBanner() {
    if (kits::ads::AdsBackend* a = ads()) a->hideBanner();
}

void AdsHandler::ShowShuffleKarvoAdmob() {
    // Exactly 10 seconds is still refused.
    if (!(timeStore > 10.0f)) return;
    // The wait starts over before the kit is looked up, so a request without a kit uses it up too.
    timeStore = 0.0f;
    eng::Preferences& prefs = runtime().prefs();
    // The count comes from the store, so it may stand anywhere; past the top it starts again
    // at 0, an even number after an odd one, so the networks still take turns.
    const int count = prefs.getInt("AdsCount", 0);
    prefs.setInt("AdsCount", count == INT_MAX ? 0 : count + 1);
    // Parity is taken from the count just stored: an empty store gives 1, odd, so AdMob; the next
    // call gives 2, so Karvo.
    const bool admob = prefs.getInt("AdsCount", 0) % 2 != 0;
    log().info(admob ? "Admob ad" : "Karvo ad");
    if (kits::ads::AdsBackend* a = ads()) {
        a->showInterstitial(admob ? Advertiser::AdMob : Advertiser::Karvo, {});
    }
}

void AdsHandler::ShowIntestitial() {
    // ShowShuffleKarvoAdmob reads the same timer, so this also holds that one back for the next
    // ten seconds.
    timeStore = 0.0f;
    if (kits::ads::AdsBackend* a = ads()) a->showInterstitial(std::nullopt, {});
}

void AdsHandler::ShowIntestitialAterTime(float /*time*/) {
    if (timeStore > 60.0f) ShowIntestitial();
}

// This request neither checks nor resets timeStore, and the same goes for the Karvo and Chartboost
// ones below.
void AdsHandler::ShowIntestitialADmob() {
    if (kits::ads::AdsBackend* a = ads()) a->showInterstitial(Advertiser::AdMob, {});
}

void AdsHandler::ShowIntestitialKarvo() {
    if (kits::ads::AdsBackend* a = ads()) a->showInterstitial(Advertiser::Karvo, {});
}

void AdsHandler::ShowChartboost() {
    kits::ads::AdsBackend* a = ads();
    if (a && a->isInterstitialAvailable()) a->showInterstitial(Advertiser::Chartboost, {});
}

void AdsHandler::ShowRewardedVideo() {
    kits::ads::AdsBackend* a = ads();
    if (!a) return;
    // The callback may run after this object is gone; a Ref, unlike a captured this, can then be
    // tested, and the result is dropped.
    eng::Ref<AdsHandler> self(this);
    a->showRewarded(std::nullopt, [self](bool result) {
        if (AdsHandler* h = self.get()) h->CloseMethod(result);
    });
}

void AdsHandler::ShowRewardedVideoAdmob() {
    kits::ads::AdsBackend* a = ads();
    if (!a) return;
    eng::Ref<AdsHandler> self(this);
    a->showRewarded(Advertiser::AdMob, [self](bool result) {
        if (AdsHandler* h = self.get()) h->CloseMethod(result);
    });
}

// Kept as the target of both rewarded callbacks and of the reflected method name.
void AdsHandler::CloseMethod(bool /*result*/) {}

}  // namespace game
