/*
 * Shows the accuracy reached and moves the player to the next level. The new number is written to
 * the preferences before the scene reloads, and LevelGenerator::awake() picks it up from there.
 */
#include "game/creamgame/Game/View/Helpers/GameFinishedPopUp.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Scene.h"
#include "game/creamgame/Game/LevelSystem/LevelGenerator.h"

namespace Game::View::Helpers {

void GameFinishedPopUp::reflect(eng::Reflect<GameFinishedPopUp>& r) {
    r.field("l", &GameFinishedPopUp::l)
        .field("_percentageText", &GameFinishedPopUp::_percentageText)
        .field("CurrentPercentage", &GameFinishedPopUp::CurrentPercentage)
        .field("LowerPanel", &GameFinishedPopUp::LowerPanel)
        .field("PoppigTube", &GameFinishedPopUp::PoppigTube)
        .method("OnNextButtonClicked", &GameFinishedPopUp::OnNextButtonClicked);
}

void GameFinishedPopUp::Show() {
    gameObject().setActive(true);
    if (!_percentageText) {
        log().error(gameObject().path() + ": GameFinishedPopUp has no _percentageText");
        return;
    }
    // Rounds down, so 87.9 shows as "Accuracy %87". Infinity and NaN become 0 first, because
    // converting them to an integer is undefined.
    const float score = std::isfinite(CurrentPercentage) ? std::floor(CurrentPercentage) : 0.0f;
    _percentageText->text = "Accuracy %" + std::to_string(static_cast<long long>(score));
}

void GameFinishedPopUp::OnNextButtonClicked() {
    if (l) {
        // Level 9 leads to 10, while 10 or anything above it wraps to 1.
        const int next = l->_levelIndex > 9 ? 1 : l->_levelIndex + 1;
        l->_levelIndex = next;
        runtime().prefs().setInt(LevelSystem::LevelGenerator::LEVEL_KEY, next);
    } else {
        log().error(gameObject().path() +
                    ": GameFinishedPopUp has no level generator (l); the "
                    "level stays as it is");
    }
    // The reload happens without a generator too; the stored number is then unchanged.
    runtime().loadScene(runtime().activeScene().buildIndex());
}

}  // namespace Game::View::Helpers
