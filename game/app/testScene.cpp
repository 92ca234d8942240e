/*
 * Hands itself to logMouseButtonsDown on each update and keeps no state.
 */
#include "game/app/testScene.h"

#include "game/app/selectionScene.h"

namespace game {

void testScene::update() {
    logMouseButtonsDown(*this);
}

}  // namespace game
