// Four cream passes at a piece a frame, as the host activity would ask for them: the button
// shown again and pressed after each wrap-up. Shared by the logic and render benchmarks.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/creamgame/Game/CreamMachineSystem/Controllers/CreamMachineCreamController.h"
#include "game/creamgame/Helpers/CreamButton.h"

namespace bench {

/// Plays frames of `dt` until the fourth pass is over (30 s of play at the most).
inline void layFourPasses(eng::Runtime& rt, float dt) {
    using Game::CreamMachineSystem::Controllers::CreamMachineCreamController;
    for (int frame = 0; frame < static_cast<int>(30.0f / dt); ++frame) {
        auto* controller = rt.findObjectOfType<CreamMachineCreamController>();
        eng::GameObject* button = rt.find("creamBtn1", true);
        if (!controller || !button || (controller->isGameOver && controller->counter > 3)) return;
        auto* cream = button->getComponent<Helpers::CreamButton>();
        if (!button->activeSelf()) button->setActive(true);
        if (!cream->holding()) cream->OnPointerClicked(nullptr);
        rt.step(dt);
    }
}

}  // namespace bench
