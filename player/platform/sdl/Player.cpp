#include "player/platform/sdl/Player.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Url.h"
#include "kits/Kits.h"
#include "player/GameHost.h"
#include "player/platform/DesktopUrlOpener.h"
#include "player/platform/sdl/GlContext.h"
#include "player/platform/sdl/PlaySession.h"
#include "player/platform/sdl/SdlAudioOutput.h"

namespace player::platform {

int play(eng::TypeRegistry& types, const PlayOptions& options) {
    if (!haveDisplay()) {
        // SDL would quietly pick its offscreen driver and play in a window nobody sees.
        std::fputs(
            "slime play: no display (DISPLAY and WAYLAND_DISPLAY are not set).\n"
            "  Run it under a virtual display: xvfb-run -a slime play\n"
            "  or take pictures headlessly:   slime shot --scene NAME --out FILE.png\n",
            stderr);
        return 1;
    }
    auto context = GlContext::create({true, options.size, "Slime Workshop"});
    if (!context) {
        std::fprintf(stderr, "slime play: %s\n", context.error().c_str());
        return 1;
    }
    GlContext& gl = *context.value();
    // Vsync paces the loop where the driver has it; otherwise the loop sleeps below.
    const bool vsync = SDL_GL_SetSwapInterval(1) == 0;

    SdlAudioOutput audio;
    if (!audio.open()) std::fprintf(stderr, "slime play: no sound (%s)\n", audio.problem().c_str());
    // Before the session, so that links opened while the game shuts down still find it.
    // The desktop's handler gets the link as one argument (no shell); the runtime has
    // already refused anything but http and https.
    DesktopUrlOpener urls;
    PlaySession session(
        gl, types, &audio, urls,
        {options.assetsDir, chooseSamples(options.samples, gl.rendererName()), true});
    eng::Runtime& runtime = session.runtime();
    if (!options.prefsFile.empty()) runtime.prefs().open(options.prefsFile);
    if (!session.host().provider().buildListError().empty() && options.scene.empty()) {
        std::fprintf(stderr, "slime play: %s\n",
                     session.host().provider().buildListError().c_str());
        return 1;
    }
    const bool loaded =
        options.scene.empty() ? runtime.loadScene(0) : runtime.loadSceneNow(options.scene);
    if (!loaded) {
        std::fprintf(stderr, "slime play: scene %s does not load (see above)\n",
                     options.scene.empty() ? "0 of the build list" : options.scene.c_str());
        return 1;
    }
    const int samples = session.samples();
    std::fprintf(stderr, "slime play: %s on %s, %s\n",
                 options.scene.empty() ? "build index 0" : options.scene.c_str(),
                 gl.rendererName().c_str(),
                 samples > 0 ? (std::to_string(samples) + "x multisampling").c_str()
                             : "no multisampling (--msaa N asks for it)");

    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    for (;;) {
        const Uint64 now = SDL_GetPerformanceCounter();
        const double elapsed = double(now - last) / double(frequency);
        last = now;
        if (!session.frame(std::clamp(float(elapsed), 0.0f, options.maxFrameTime))) break;

        // Without vsync (or when the driver ignores it) sleep off the rest of a 60th.
        const double spent = double(SDL_GetPerformanceCounter() - now) / double(frequency);
        if (!vsync || spent < 0.004) {
            const double rest = 1.0 / 60.0 - spent;
            if (rest > 0.001) SDL_Delay(Uint32(rest * 1000.0));
        }
    }
    return 0;
}

}  // namespace player::platform
