/*
 * Ties the level view to the level generator. Injection runs OnInstaller(), which sets up the
 * smoothness drop-down and subscribes to OnLevelLoaded; UpdateLevel() then refreshes the bar,
 * caption and picture whenever that event is raised. Each widget is optional and skipped when
 * absent.
 */
#include "game/creamgame/Game/View/PlayerView.h"

#include "engine/core/Log.h"

namespace Game::View {

void PlayerView::reflect(eng::Reflect<PlayerView>& r) {
    r.field("_progressBar", &PlayerView::_progressBar)
        .field("_progressText", &PlayerView::_progressText)
        .field("_smoothnessSettings", &PlayerView::_smoothnessSettings)
        .field("_gameFinishedPopUp", &PlayerView::_gameFinishedPopUp)
        .field("_matchPopUp", &PlayerView::_matchPopUp)
        .field("_levelGenerator", &PlayerView::_levelGenerator)
        .method("UpdateProgressBar", &PlayerView::UpdateProgressBar);
}

bool PlayerView::inject(kits::di::Injector& injector) {
    return injector.call(*this, &PlayerView::OnInstaller);
}

void PlayerView::OnInstaller(LevelSystem::LevelGenerator& levelGenerator) {
    _levelGenerator = &levelGenerator;
    // The search below this object replaces whatever the field held before. Finding nothing is
    // logged, but the subscription below is still made.
    _smoothnessSettings = gameObject().getComponentInChildren<Helpers::SmoothnessSettings>();
    if (_smoothnessSettings) {
        _smoothnessSettings->Initialize();
    } else {
        log().error(gameObject().path() + ": PlayerView has no SmoothnessSettings below it");
    }
    levelGenerator.OnLevelLoaded.subscribe(
        *this,
        [this](const std::shared_ptr<LevelSystem::LevelData>& level) { UpdateLevel(level); });
}

void PlayerView::UpdateLevel(const std::shared_ptr<LevelSystem::LevelData>& levelData) {
    if (!levelData) return;
    // UpdateProgressBar() builds on the current fill, so without this reset a bar left at 0.5
    // would carry over into the new level.
    if (_progressBar) _progressBar->setFillAmount(0.0f);
    if (_progressText) _progressText->text = "Level " + std::to_string(levelData->LevelIndex);
    if (_matchPopUp) _matchPopUp->Show(levelData->LevelImage);
}

void PlayerView::UpdateProgressBar(float value) {
    // `value` is a step, not a target: from an empty bar, two calls with 0.25 leave it at 0.5.
    if (_progressBar) _progressBar->setFillAmount(_progressBar->fillAmount() + value);
}

}  // namespace Game::View
