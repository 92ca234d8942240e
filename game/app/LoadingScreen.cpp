#include "game/app/LoadingScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Tweens.h"
#include "game/app/AdsHandler.h"

namespace game {

void LoadingScreen::reflect(eng::Reflect<LoadingScreen>& r) {
    r.staticField("sceneName", &LoadingScreen::sceneName)
        .field("fillBar", &LoadingScreen::fillBar)
        .routine("LoadAdd", &LoadingScreen::LoadAdd);
}

void LoadingScreen::start() {
    loadScene = runtime().loadSceneAsync(sceneName);
    loadScene->allowSceneActivation = false;
    if (loadScene->failed()) {
        // The engine has named the scene it could not find; waiting on it would hang here.
        abandon();
        return;
    }
    if (!fillBar) log().error("LoadingScreen: no fillBar; the load waits its second unseen");
    // The tween runs on this script so that the one-second wait holds with or without a bar.
    eng::Ref<LoadingScreen> self(this);
    progress_ = fillBar ? fillBar->fillAmount() : 0.0f;
    eng::tweens(runtime())
        .to(
            *this, [this] { return progress_; },
            [this](const float& f) {
                progress_ = f;
                if (eng::Image* bar = fillBar.get()) bar->setFillAmount(f);
            },
            1.0f, 1.0f)
        .setEase(eng::Ease::Linear)
        .onComplete([self] {
            if (LoadingScreen* s = self.get(); s && !s->abandoned_) s->startCoroutine("LoadAdd");
        });
}

void LoadingScreen::update() {
    // A scene file that turns out broken fails only when it is read or activated.
    if (loadScene && loadScene->failed()) abandon();
}

eng::Routine LoadingScreen::LoadAdd() {
    if (!loadScene) {
        // Called by name before this screen started its load: nothing to let through yet,
        // and the screen's own call comes once the load has begun.
        log().error("LoadingScreen: LoadAdd before the load started; nothing to activate");
        co_return;
    }
    if (AdsHandler* ads = AdsHandler::Instance.get()) ads->ShowShuffleKarvoAdmob();
    // The engine activates an allowed load in the activation phase of the next frame, which
    // is already the one frame the interstitial gets before the scene replaces this screen;
    // waiting here as well would make it two.
    loadScene->allowSceneActivation = true;
    co_return;
}

void LoadingScreen::abandon() {
    if (abandoned_) return;
    abandoned_ = true;
    runtime().destroy(gameObject());
    if (AdsHandler* ads = AdsHandler::Instance.get()) ads->ShowBanner();
}

}  // namespace game
