#include "game/app/selectionScene.h"

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/activities/shared/SelectColor.h"
#include "game/app/AdsHandler.h"
#include "game/app/LoadingScreen.h"

namespace game {

void selectionScene::reflect(eng::Reflect<selectionScene>& r) {
    r.staticField("sceneComplete", &selectionScene::sceneComplete)
        .field("containter", &selectionScene::containter)
        .field("conPos", &selectionScene::conPos)
        .method("selection", &selectionScene::selection);
}

void selectionScene::start() {
    // Coming back here means the next activity has to be made from the beginning.
    sceneComplete = false;
    if (eng::GameObject* c = containter.get()) {
        eng::tweens(runtime()).moveLocalX(c->transform(), conPos, 0.4f).setEase(eng::Ease::Linear);
    }
}

void selectionScene::onEnable() {
    if (AdsHandler* ads = AdsHandler::Instance.get()) ads->ShowBanner();
}

void selectionScene::update() {
    logMouseButtonsDown(*this);
}

void selectionScene::selection(std::string scenename) {
    // The loading screen reads the name in its start, which comes in a later phase than this
    // call, so setting the name after instantiating is early enough.
    // Without the template nothing could load the scene, so the screen stays as it is (the
    // resources have logged why) rather than losing its banner for nothing.
    eng::GameObject* prefab = runtime().resources().loadPrefab("LoadingCanvas");
    if (!prefab) return;
    runtime().instantiate(*prefab);
    LoadingScreen::sceneName = scenename;
    sceneComplete = false;
    if (AdsHandler* ads = AdsHandler::Instance.get()) ads->RemoveBanner();
    // The donut scene dresses its slime in the one colour it was designed around.
    if (scenename == "DonutMakeupSlime") SelectColor::colorVal = 6;
}

void logMouseButtonsDown(eng::Script& script) {
    const eng::Input& in = script.input();
    if (in.getMouseButtonDown(0)) script.log().info("Pressed primary button.");
    if (in.getMouseButtonDown(1)) script.log().info("Pressed secondary button.");
    if (in.getMouseButtonDown(2)) script.log().info("Pressed middle click.");
}

}  // namespace game
