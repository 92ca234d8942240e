// LoadingScreen: the loading screen put up over the selection screen. Loads the chosen scene
// in the background, fills its bar over one second, asks for an interstitial and only then
// lets the scene replace the selection screen.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Script.h"
#include "engine/ui/Graphic.h"

namespace game {

class LoadingScreen : public eng::Script {
  public:
    static void reflect(eng::Reflect<LoadingScreen>& r);

    /// The activity chosen last on the selection screen; empty until one is. Cross-scene
    /// state, never stored.
    static inline std::string sceneName;
    /// The progress bar; its authored fill is where the fill starts.
    eng::Ref<eng::Image> fillBar;

    void start() override;
    void update() override;

    /// Asks for the interstitial and lets the loaded scene activate in the next frame.
    eng::Routine LoadAdd();

    /// The load started at start (null before it), for tests.
    const std::shared_ptr<eng::AsyncLoad>& load() const { return loadScene; }

  private:
    /// Takes the loading screen away and brings the banner back after a failed load.
    void abandon();

    std::shared_ptr<eng::AsyncLoad> loadScene;
    float progress_ = 0.0f;  ///< stands in for the bar when the template has none
    bool abandoned_ = false;
};

}  // namespace game
