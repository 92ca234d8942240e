/*
 * Polls button 0 on each update and remembers nothing between frames.
 */
#include "game/app/teste.h"

namespace game {

void teste::update() {
    if (input().getMouseButton(0)) log().error("working");
}

}  // namespace game
