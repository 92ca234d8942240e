// What the touch triggers of the tools share: letting a touched piece go to physics, under the
// collecting object, with a push.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Script.h"

namespace game::touch {

/// Lets `piece` go: its body dynamic with gravity, `push` added as a continuous force, its
/// parent `holder` (world pose kept; null: left where it is). A piece without a body cannot
/// be popped: one error line from `by`, and nothing changes (it is not counted or retagged).
bool popPiece(eng::Script& by, eng::GameObject& piece, eng::GameObject* holder, glm::vec3 push);

}  // namespace game::touch
