/*
 * Carries a button from tap to reward. ShowRewardeVideo asks the ads kit for a video, whose
 * callback hands the outcome to CompleteMethod; that either messages the receiver or records the
 * key, then hides the button. On a later start the recorded key hides a one-time button again.
 */
#include "game/app/RewardedVideoAdsSingle.h"

#include "engine/core/Runtime.h"
#include "kits/Kits.h"

namespace game {

void RewardedVideoAdsSingle::reflect(eng::Reflect<RewardedVideoAdsSingle>& r) {
    r.field("rewardUniqID", &RewardedVideoAdsSingle::rewardUniqID)
        .field("IsNavigateToNextscene", &RewardedVideoAdsSingle::IsNavigateToNextscene)
        .field("sceneName", &RewardedVideoAdsSingle::sceneName)
        .field("isRewardCoinGiven", &RewardedVideoAdsSingle::isRewardCoinGiven)
        .field("Receiver", &RewardedVideoAdsSingle::Receiver)
        .field("message", &RewardedVideoAdsSingle::message)
        .method("ShowRewardeVideo", &RewardedVideoAdsSingle::ShowRewardeVideo)
        .method("CompleteMethod", &RewardedVideoAdsSingle::CompleteMethod);
}

namespace {
constexpr const char* kWatched = "Watched";
}

void RewardedVideoAdsSingle::start() {
    // A repeatable button skips this check, so a key left filled in on it has no effect.
    if (!isRewardCoinGiven && !rewardUniqID.empty() &&
        runtime().prefs().getString(rewardUniqID) == kWatched) {
        gameObject().setActive(false);
    }
}

void RewardedVideoAdsSingle::ShowRewardeVideo() {
    log().info("show RewardedVideo");
    kits::Kits* k = kits::Kits::find(runtime());
    // Without kits the tap ends here: no video, no reward, and the button stays.
    if (!k) return;
    // The video ends frames later, maybe after this scene has gone.
    eng::Ref<RewardedVideoAdsSingle> self(this);
    k->ads().showRewarded(std::nullopt, [self](bool result) {
        if (RewardedVideoAdsSingle* s = self.get()) s->CompleteMethod(result);
    });
}

void RewardedVideoAdsSingle::CompleteMethod(bool result) {
    // An unfinished video changes nothing, so the button can be tapped again.
    if (!result) return;
    if (isRewardCoinGiven) {
        if (eng::GameObject* r = Receiver.get()) runtime().sendMessage(*r, message);
        // Nothing is stored on this path, so start will not hide the button when its scene is
        // loaded anew.
        gameObject().setActive(false);
        return;
    }
    // With no key there is nothing to remember the reward by; an empty key is no key.
    if (!rewardUniqID.empty()) runtime().prefs().setString(rewardUniqID, kWatched);
    gameObject().setActive(false);
    // Reached by one-time rewards only; the key is written before the scene is left.
    if (IsNavigateToNextscene) runtime().loadScene(sceneName);
}

}  // namespace game
