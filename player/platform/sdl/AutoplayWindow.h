// A window that shows a scripted run as it plays (autoplay --window), paced to real time.
#pragma once

#include <functional>
#include <glm/vec2.hpp>

#include "engine/core/Result.h"

namespace eng {
class Runtime;
}

namespace player::platform {

/// Opens the window now (an error when there is no display or no GL) and returns what draws
/// each frame into it. Closing the window stops the drawing; the run itself goes on to its end.
eng::Result<std::function<void(eng::Runtime&)>> autoplayWindow(glm::ivec2 size);

}  // namespace player::platform
