/*
 * Loads a scene straight from a button, either the one named by the caller or the one held in
 * LoadingScreen::sceneName.
 */
#include "game/app/homeScript.h"

#include "engine/core/Runtime.h"
#include "game/app/LoadingScreen.h"

namespace game {

void homeScript::reflect(eng::Reflect<homeScript>& r) {
    r.method("Home", &homeScript::Home).method("activityScene", &homeScript::activityScene);
}

void homeScript::Home(std::string home1) {
    runtime().loadScene(home1);
}

void homeScript::activityScene() {
    // The name is static and empty at process start, so a scene opened without a prior selection
    // ends up here.
    if (LoadingScreen::sceneName.empty()) {
        log().error("homeScript: no activity has been chosen yet, so there is none to go back to");
        return;
    }
    runtime().loadScene(LoadingScreen::sceneName);
}

}  // namespace game
