/*
 * Sets the shared sceneComplete flag, stores the scene name under activityName, then loads the
 * scene by the name read back from preferences.
 */
#include "game/app/activiyScript.h"

#include "engine/core/Runtime.h"
#include "game/app/selectionScene.h"

namespace game {

void activiyScript::reflect(eng::Reflect<activiyScript>& r) {
    r.method("selectScene", &activiyScript::selectScene);
}

void activiyScript::selectScene(std::string scene) {
    selectionScene::sceneComplete = true;
    eng::Preferences& prefs = runtime().prefs();
    prefs.setString("activityName", scene);
    runtime().loadScene(prefs.getString("activityName"));
}

}  // namespace game
