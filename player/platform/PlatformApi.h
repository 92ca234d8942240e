// The desktop platform (SDL window, GL renderer, SDL audio, PNG shots) as the `slime` binary
// reaches it: a module loaded at the first command that needs it, so that the headless
// commands (script, check, autoplay without pictures) start without SDL, GL or their dozens of
// libraries. Tests link the same code directly.
#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <string>

#include "engine/core/Result.h"
#include "player/ScriptRunner.h"
#include "player/platform/sdl/Player.h"
#include "player/platform/sdl/Shots.h"

namespace player::platform {

struct PlatformApi {
    int (*play)(eng::TypeRegistry& types, const PlayOptions& options);
    RunReport (*shot)(eng::TypeRegistry& types, ShotOptions options);
    Shooter (*lazyShooter)(glm::ivec2 size, int samples);
    eng::Result<std::function<void(eng::Runtime&)>> (*autoplayWindow)(glm::ivec2 size);
};

/// The platform, loaded on the first call (from beside the executable); null with the reason
/// in `why` when it cannot be loaded.
const PlatformApi* loadPlatform(std::string* why = nullptr);

/// A shooter that loads the platform only when a script takes its first shot.
Shooter deferredShooter(glm::ivec2 size = {0, 0});

}  // namespace player::platform

/// The module's one entry point, looked up by name.
extern "C" const player::platform::PlatformApi* slime_platform_api();
