#include "engine/core/Reflect.h"
#include "engine/core/Script.h"
#include "game/activities/donut/donutScript.h"
#include "game/activities/macaron/macaronSlime.h"
#include "game/activities/mask/maskScene.h"
#include "game/activities/shared/needleHit.h"
#include "game/app/AdsHandler.h"
#include "game/app/LoadingScreen.h"
#include "game/app/LocalAdsBanner.h"
#include "game/app/RemoevBannerOnAwake.h"
#include "game/app/RewardedVideoAdsSingle.h"
#include "game/app/VibrationManager.h"
#include "game/app/activiyScript.h"
#include "game/app/consentScript.h"
#include "game/app/homeScript.h"
#include "game/app/panelSwitch.h"
#include "game/app/privacy.h"
#include "game/app/selectionScene.h"
#include "game/app/sparkleGift.h"
#include "game/app/testScene.h"
#include "game/app/teste.h"
#include "game/registerGame.h"

// The haptic service's slot reads as whether the service has been made; writing false drops
// it, so that a test can see the first use make a fresh one.
template <>
struct eng::FieldTraits<std::unique_ptr<game::VibrationManager>> {
    static FieldType type() { return {ValueKind::Bool}; }
    static Value get(const std::unique_ptr<game::VibrationManager>& v) {
        return Value(v != nullptr);
    }
    static bool set(std::unique_ptr<game::VibrationManager>& out, const Value& v) {
        const bool* made = v.as<bool>();
        if (!made) return false;
        if (!*made)
            out.reset();
        else
            game::VibrationManager::Instance();
        return true;
    }
};

namespace game {

namespace {

// The registry knows its types as components; the haptic service is none, so its static slot
// hangs on a stand-in that no scene can create (it has no default constructor).
class VibrationManagerStatics final : public eng::Component {
    VibrationManagerStatics() = delete;
};

}  // namespace

void registerApp(eng::TypeRegistry& types) {
    types.add<selectionScene, eng::Script>("selectionScene")
        .staticField("sceneComplete", &selectionScene::sceneComplete)
        .field("containter", &selectionScene::containter)
        .field("conPos", &selectionScene::conPos)
        .method("selection", &selectionScene::selection);
    types.add<LoadingScreen, eng::Script>("LoadingScreen")
        .staticField("sceneName", &LoadingScreen::sceneName)
        .field("fillBar", &LoadingScreen::fillBar)
        .routine("LoadAdd", &LoadingScreen::LoadAdd);
    types.add<homeScript, eng::Script>("homeScript")
        .method("Home", &homeScript::Home)
        .method("activityScene", &homeScript::activityScene);
    types.add<activiyScript, eng::Script>("activiyScript")
        .method("selectScene", &activiyScript::selectScene);
    types.add<testScene, eng::Script>("testScene");
    types.add<teste, eng::Script>("teste");

    types.add<VibrationManagerStatics, eng::Component>("VibrationManager")
        .staticField("instance", &VibrationManager::instance);

    types.add<AdsHandler, eng::Script>("AdsHandler")
        .staticField("Instance", &AdsHandler::Instance)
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
    types.add<RemoevBannerOnAwake, eng::Script>("RemoevBannerOnAwake");
    types.add<LocalAdsBanner, eng::Script>("LocalAdsBanner")
        .field("AdsImages", &LocalAdsBanner::AdsImages)
        .field("gameLink", &LocalAdsBanner::gameLink)
        .field("numberAD", &LocalAdsBanner::numberAD)
        .method("ClickADs", &LocalAdsBanner::ClickADs);
    types.add<RewardedVideoAdsSingle, eng::Script>("RewardedVideoAdsSingle")
        .field("rewardUniqID", &RewardedVideoAdsSingle::rewardUniqID)
        .field("IsNavigateToNextscene", &RewardedVideoAdsSingle::IsNavigateToNextscene)
        .field("sceneName", &RewardedVideoAdsSingle::sceneName)
        .field("isRewardCoinGiven", &RewardedVideoAdsSingle::isRewardCoinGiven)
        .field("Receiver", &RewardedVideoAdsSingle::Receiver)
        .field("message", &RewardedVideoAdsSingle::message)
        .method("ShowRewardeVideo", &RewardedVideoAdsSingle::ShowRewardeVideo)
        .method("CompleteMethod", &RewardedVideoAdsSingle::CompleteMethod);

    types.add<sparkleGift, eng::Script>("sparkleGift")
        .staticField("sparkles", &sparkleGift::sparkles)
        .field("glitter", &sparkleGift::glitter)
        .field("twinkle", &sparkleGift::twinkle)
        .method("giveSparkles", &sparkleGift::giveSparkles);

    types.add<consentScript, eng::Script>("consentScript")
        .method("LoadConsentForm", &consentScript::LoadConsentForm);
    types.add<privacy, eng::Script>("privacy")
        .field("url", &privacy::url)
        .method("clickPrivacy", &privacy::clickPrivacy);
    types.add<panelSwitch, eng::Script>("panelSwitch")
        .field("panel", &panelSwitch::panel)
        .method("open", &panelSwitch::open)
        .method("close", &panelSwitch::close);

    // The other owners of cross-scene state are not built yet: their statics are declared
    // now so this shell and the dump can reach them, and the owners will grow the types.
    types.add<maskScene, eng::Script>("maskScene")
        .staticField("maskVal", &maskScene::maskVal)
        .staticField("countItm", &maskScene::countItm);
    types.add<donutScript, eng::Script>("donutScript")
        .staticField("creamDone", &donutScript::creamDone);
    types.add<needleHit, eng::Script>("needleHit")
        .staticField("countParts", &needleHit::countParts);
    types.add<macaronSlime, eng::Script>("macaronSlime")
        .staticField("countHit", &macaronSlime::countHit)
        .staticField("countHitneedle", &macaronSlime::countHitneedle);
}

}  // namespace game
