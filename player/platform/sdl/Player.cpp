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
#include "player/platform/sdl/DesktopCursor.h"
#include "player/platform/sdl/GlContext.h"
#include "player/platform/sdl/GlRenderer.h"
#include "player/platform/sdl/KitOverlays.h"
#include "player/platform/sdl/MouseTouchInput.h"
#include "player/platform/sdl/SdlAudioOutput.h"

namespace player::platform {

void configureForPlay(GameHost& host, eng::UrlOpener& urls) {
    host.kits().simulatedAds().setInteractive(true);
    host.kits().simulatedConsent().setInteractive(true);
    host.runtime().app().setUrlOpener(&urls);
}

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
    {
        GlRenderer renderer;
        // Before the host, so that links opened while the game shuts down still find it.
        // The desktop's handler gets the link as one argument (no shell); the runtime has
        // already refused anything but http and https.
        DesktopUrlOpener urls;
        GameHost host(types, options.assetsDir, &audio);
        eng::Runtime& runtime = host.runtime();
        runtime.setWarmsAssets(true);  // it draws: loads ready their assets beforehand
        runtime.log().addSink(eng::Log::stderrSink());
        configureForPlay(host, urls);
        if (!options.prefsFile.empty()) runtime.prefs().open(options.prefsFile);
        if (!host.provider().buildListError().empty() && options.scene.empty()) {
            std::fprintf(stderr, "slime play: %s\n", host.provider().buildListError().c_str());
            return 1;
        }
        const bool loaded =
            options.scene.empty() ? runtime.loadScene(0) : runtime.loadSceneNow(options.scene);
        if (!loaded) {
            std::fprintf(stderr, "slime play: scene %s does not load (see above)\n",
                         options.scene.empty() ? "0 of the build list" : options.scene.c_str());
            return 1;
        }
        KitOverlays overlays(host.kits());
        MouseTouchInput input;
        DesktopCursor cursor;
        int samples = chooseSamples(options.samples, gl.rendererName());
        std::fprintf(stderr, "slime play: %s on %s, %s\n",
                     options.scene.empty() ? "build index 0" : options.scene.c_str(),
                     gl.rendererName().c_str(),
                     samples > 0 ? (std::to_string(samples) + "x multisampling").c_str()
                                 : "no multisampling (--msaa N asks for it)");
        // Multisampled frames are drawn into a target of the window's size and resolved into
        // the window before the swap.
        std::unique_ptr<OffscreenTarget> target;

        const Uint64 frequency = SDL_GetPerformanceFrequency();
        Uint64 last = SDL_GetPerformanceCounter();
        bool running = true;
        while (running) {
            const glm::ivec2 drawable = gl.drawableSize();
            int windowW = 0, windowH = 0;
            SDL_GetWindowSize(gl.window(), &windowW, &windowH);
            const glm::vec2 screen = runtime.screenSize();
            const Viewport viewport = Viewport::fit(drawable, screen);
            const glm::vec2 density(windowW > 0 ? float(drawable.x) / float(windowW) : 1.0f,
                                    windowH > 0 ? float(drawable.y) / float(windowH) : 1.0f);
            const auto toVirtual = [&](glm::vec2 p) {
                return viewport.toVirtual(p * density, drawable.y, screen);
            };
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
                if (event.type == SDL_QUIT) running = false;
                if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE &&
                    !event.key.repeat) {
                    // A held pointer is let go first; the game hears it as a free cursor.
                    if (cursor.escape(runtime.cursor()) == EscapeAction::Quit) {
                        running = false;
                    } else {
                        runtime.cursor() = eng::Cursor{};
                    }
                }
                if (event.type == SDL_MOUSEBUTTONDOWN) cursor.click();
                input.handle(event, runtime.input(), toVirtual, &overlays, screen);
            }
            if (!running) break;
            input.beginFrame(runtime.input());

            const Uint64 now = SDL_GetPerformanceCounter();
            const double elapsed = double(now - last) / double(frequency);
            last = now;
            runtime.step(std::clamp(float(elapsed), 0.0f, options.maxFrameTime));
            // The look the frame's scripts asked for, for the events of the next one.
            cursor.apply(runtime.cursor());
            input.setLocked(cursor.shown(runtime.cursor()).locked());

            if (samples > 0 && (!target || target->size() != drawable)) {
                target.reset();
                target = std::make_unique<OffscreenTarget>(drawable, samples);
                if (!target->ok()) {
                    std::fprintf(stderr, "slime play: no %dx multisampling here; drawing without\n",
                                 samples);
                    target.reset();
                    samples = 0;
                }
            }
            if (target) {
                target->bind();
            } else {
                gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
            }
            renderer.render(runtime, drawable, viewport, &overlays, runtime.time().unscaledTime);
            if (target) target->resolveTo(0);
            SDL_GL_SwapWindow(gl.window());

            // Without vsync (or when the driver ignores it) sleep off the rest of a 60th.
            const double spent = double(SDL_GetPerformanceCounter() - now) / double(frequency);
            if (!vsync || spent < 0.004) {
                const double rest = 1.0 / 60.0 - spent;
                if (rest > 0.001) SDL_Delay(Uint32(rest * 1000.0));
            }
        }
        runtime.prefs().save();
        cursor.release();
    }
    return 0;
}

}  // namespace player::platform
