// The entry point of the platform module: what `slime` loads when a command needs a window,
// GL or sound.
#include "player/platform/PlatformApi.h"
#include "player/platform/sdl/AutoplayWindow.h"

extern "C" const player::platform::PlatformApi* slime_platform_api() {
    using namespace player::platform;
    static const PlatformApi api{
        &play,
        &shotCommand,
        &lazyShooter,
        &autoplayWindow,
    };
    return &api;
}
