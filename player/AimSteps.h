// Steps that aim at objects and UI elements: tap, touch at a target, drag, press, release,
// click and hold. A target is an object path or a name; its screen point comes from its UI
// rect, else its collider or renderer bounds seen through the main camera.
#pragma once

#include <glm/vec2.hpp>
#include <map>
#include <string>

#include "engine/core/Input.h"
#include "engine/core/Result.h"
#include "player/Steps.h"

namespace eng {
class Runtime;
}

namespace player {

/// Where a touch aimed at `target` lands, in screen pixels; an error when the target is
/// missing, inactive or off screen.
eng::Result<glm::vec2> aimAt(eng::Runtime& runtime, const std::string& target);

/// Plays one frame with finger 0 in `phase` over the target.
eng::Status touchFrame(StepContext& run, const std::string& target, eng::TouchPhase phase);

/// Adds the aiming steps to the step table.
void addAimSteps(std::map<std::string, StepParser, std::less<>>& table);

}  // namespace player
