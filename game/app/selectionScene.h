// selectionScene: the selection screen. Slides the activity buttons in, keeps the banner up
// while the screen is shown, and hands a chosen activity to the loading screen.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflect.h"
#include "engine/core/Script.h"

namespace game {

class selectionScene : public eng::Script {
  public:
    static void reflect(eng::Reflect<selectionScene>& r);

    /// True once the slime of the current activity has been made, so that coming back to that
    /// activity opens straight on its panel. Cross-scene state: false at process start.
    static inline bool sceneComplete = false;
    /// The container of the activity buttons; slides along its local X axis to `conPos`.
    eng::Ref<eng::GameObject> containter;
    float conPos = 0.0f;  ///< local X the container comes to rest at

    void start() override;
    void onEnable() override;
    void update() override;

    /// Bound to the activity buttons: puts up the loading screen for `scenename`.
    void selection(std::string scenename);
};

/// Logs one line per mouse button pressed down this frame, primary first: the diagnostic both
/// the selection screen and the test scene write.
void logMouseButtonsDown(eng::Script& script);

}  // namespace game
