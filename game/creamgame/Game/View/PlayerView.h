// PlayerView: the level view: progress bar, level caption and the smoothness drop-down.
#pragma once

#include <memory>

#include "engine/core/Script.h"
#include "engine/ui/Graphic.h"
#include "game/creamgame/Game/LevelSystem/LevelGenerator.h"
#include "game/creamgame/Game/View/Helpers/GameFinishedPopUp.h"
#include "game/creamgame/Game/View/Helpers/MatchPopUp.h"
#include "game/creamgame/Game/View/Helpers/SmoothnessSettings.h"
#include "kits/di/Container.h"

namespace Game::View {

class PlayerView : public eng::Script, public kits::di::Injectable {
  public:
    static void reflect(eng::Reflect<PlayerView>& r);

    eng::Ref<eng::Image> _progressBar;
    eng::Ref<eng::Text> _progressText;

    bool inject(kits::di::Injector& injector) override;
    /// Keeps the generator, sets up the drop-down and listens for a loaded level.
    void OnInstaller(LevelSystem::LevelGenerator& levelGenerator);
    /// Adds to the bar's fill (kept in 0..1 by the image).
    void UpdateProgressBar(float value);

  private:
    void UpdateLevel(const std::shared_ptr<LevelSystem::LevelData>& levelData);

    eng::Ref<Helpers::SmoothnessSettings> _smoothnessSettings;
    eng::Ref<Helpers::GameFinishedPopUp> _gameFinishedPopUp;
    eng::Ref<Helpers::MatchPopUp> _matchPopUp;
    eng::Ref<LevelSystem::LevelGenerator> _levelGenerator;
};

}  // namespace Game::View
