// RewardedVideoAdsSingle: a button behind a rewarded video. A one-time reward is recorded
// under the button's own key so the button never comes back; a repeatable one is sent as a
// message to a receiving object.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflect.h"
#include "engine/core/Script.h"

namespace game {

class RewardedVideoAdsSingle : public eng::Script {
  public:
    static void reflect(eng::Reflect<RewardedVideoAdsSingle>& r);

    std::string rewardUniqID;            ///< preferences key of a one-time reward; may be empty
    bool IsNavigateToNextscene = false;  ///< after a one-time reward, load `sceneName`
    std::string sceneName;
    /// False: one-time reward kept under `rewardUniqID`. True: repeatable, sent to Receiver.
    bool isRewardCoinGiven = false;
    eng::Ref<eng::GameObject> Receiver;  ///< may be empty
    std::string message;                 ///< method called on Receiver's scripts

    void start() override;
    /// Bound to the button.
    void ShowRewardeVideo();
    /// The video's end: `result` is true when it was watched to the end.
    void CompleteMethod(bool result);
};

}  // namespace game
