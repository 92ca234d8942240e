// GameFinishedPopUp: the result of the last pass, and the way on to the next level.
#pragma once

#include "engine/core/Script.h"
#include "engine/ui/Graphic.h"

namespace Game::LevelSystem {
class LevelGenerator;
}

namespace Game::View::Helpers {

class GameFinishedPopUp : public eng::Script {
  public:
    static void reflect(eng::Reflect<GameFinishedPopUp>& r);

    eng::Ref<LevelSystem::LevelGenerator> l;
    eng::Ref<eng::Text> _percentageText;
    /// The score of the last scored pass (written by the cream controller).
    float CurrentPercentage = 0.0f;
    eng::Ref<eng::GameObject> LowerPanel;
    eng::Ref<eng::GameObject> PoppigTube;

    /// The first time the pop-up is shown: the score, once.
    void start() override { Show(); }
    /// Stores the next level (1 after 10) and reloads the scene by its build index.
    void OnNextButtonClicked();

  private:
    void Show();
};

}  // namespace Game::View::Helpers
