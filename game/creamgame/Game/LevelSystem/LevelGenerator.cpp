/*
 * Settles which level is played and applies that level to the scene. awake() reads the stored
 * number, replaces it with 1 when it cannot be used, and leaves the result in _levelIndex.
 * Initialize() later loads the asset for that index and hands its flavours to the ice cream's
 * spline manager and its picture and caption to the UI. The ice cream comes in through
 * OnInstaller() and needs its spline manager by the time Initialize() runs.
 */
#include "game/creamgame/Game/LevelSystem/LevelGenerator.h"

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Resources.h"

namespace Game::LevelSystem {

void LevelGenerator::reflect(eng::Reflect<LevelGenerator>& r) {
    r.field("_levelIndex", &LevelGenerator::_levelIndex)
        .field("matchImage", &LevelGenerator::matchImage)
        .field("_levelText", &LevelGenerator::_levelText)
        .field("_iceCreamBase", &LevelGenerator::_iceCreamBase);
}

bool LevelGenerator::inject(kits::di::Injector& injector) {
    return injector.call(*this, &LevelGenerator::OnInstaller);
}

std::string LevelGenerator::levelPath(int index) {
    return std::string(LEVEL_DATA_PATH) + "Level" + std::to_string(index);
}

void LevelGenerator::awake() {
    eng::Preferences& prefs = runtime().prefs();
    // A value of another type reads as the fallback whichever it is: two differing fallbacks
    // tell a stored number from a stored text.
    const bool text = prefs.hasKey(LEVEL_KEY) && prefs.getInt(LEVEL_KEY, -1) == -1 &&
                      prefs.getInt(LEVEL_KEY, -2) == -2;
    const int stored = prefs.getInt(LEVEL_KEY, 0);
    // A stored text also reads as 0 here, so `text` is tested first; otherwise it would be
    // replaced by 1 without the error line.
    if (!text && stored == 0) {
        prefs.setInt(LEVEL_KEY, 1);
    } else if (text || !runtime().resources().load<LevelData>(levelPath(stored))) {
        // Built by appending: gcc 12 at -O3 warns falsely on a chain of + over a returned string.
        std::string shown;
        // Quotes set a stored text "5" apart from the number 5. The path in the message then ends
        // in Level0, because `stored` fell back to 0.
        if (text) {
            shown += '"';
            shown += prefs.getString(LEVEL_KEY);
            shown += '"';
        } else {
            shown = std::to_string(stored);
        }
        log().error("LevelIndex " + shown + " has no level (no " + levelPath(stored) +
                    "); playing level 1");
        prefs.setInt(LEVEL_KEY, 1);
    }
    // Read back after any correction: a stored 12 without an asset is logged, overwritten with 1
    // and arrives here as 1.
    _levelIndex = prefs.getInt(LEVEL_KEY, 1);
}

void LevelGenerator::OnInstaller(IceCreamSystem::Base::IceCreamBase& iceCream) {
    _iceCreamBase = &iceCream;
}

void LevelGenerator::GenerateLevel() {
    auto level = runtime().resources().load<LevelData>(levelPath(_levelIndex));
    if (!level) {
        log().error(gameObject().path() + ": LevelGenerator found no " + levelPath(_levelIndex) +
                    "; the layers keep their flavours");
        return;
    }
    // A missing ice cream or spline manager costs only the flavours; the picture and caption below
    // are still set.
    if (_iceCreamBase && _iceCreamBase->CreamSplineManager) {
        _iceCreamBase->CreamSplineManager->UpdateCreamInfos(level->CreamInfos);
    } else {
        log().error(gameObject().path() + ": LevelGenerator has no ice cream to give level " +
                    std::to_string(_levelIndex) + " to");
    }
    if (matchImage) matchImage->sprite = level->LevelImage;
    // The caption shows the index used to find the asset, not the LevelIndex written inside it.
    if (_levelText) _levelText->text = "LEVEL " + std::to_string(_levelIndex);
}

}  // namespace Game::LevelSystem
