/*
 * Opens a visible GL window and hands back a function to be called once per frame of a scripted
 * run. Each call takes the window's events, applies the game's cursor, draws the runtime's current
 * state, swaps, and then sleeps off what is left of the frame's time. The state lives in one
 * Window shared by all copies of that function, since std::function needs a copyable callable and
 * the window's parts are not copyable. After the window is closed, each further call returns at
 * once.
 */
#include "player/platform/sdl/AutoplayWindow.h"

#include <SDL.h>

#include <memory>

#include "engine/core/Runtime.h"
#include "player/platform/sdl/DesktopCursor.h"
#include "player/platform/sdl/Gl.h"
#include "player/platform/sdl/GlContext.h"
#include "player/platform/sdl/GlRenderer.h"

namespace player::platform {

namespace {
// Members are destroyed in reverse order, so the renderer goes while the context it was made on
// still exists. Keep the context first.
struct Window {
    std::unique_ptr<GlContext> context;
    std::unique_ptr<GlRenderer> renderer;
    DesktopCursor cursor;
    // Performance counter reading taken at the end of the previous call, in ticks rather than
    // seconds.
    Uint64 last = 0;
    // Goes false once, when the viewer closes the window, and is not set again.
    bool open = true;
};
}  // namespace

eng::Result<std::function<void(eng::Runtime&)>> autoplayWindow(glm::ivec2 size) {
    if (!haveDisplay()) return eng::Error{"there is no display to show the run on"};
    auto context = GlContext::create({true, size, "Slime Workshop (autoplay)"});
    if (!context) return eng::Error{context.error()};
    auto window = std::make_shared<Window>();
    window->context = std::move(context.value());
    // Has to follow GlContext::create, which makes the context current and loads the gl function
    // pointers.
    window->renderer = std::make_unique<GlRenderer>();
    SDL_GL_SetSwapInterval(0);  // the loop below keeps the pace of the script's frames
    // Starts the clock after the set-up, so the first frame is not charged for opening the window.
    window->last = SDL_GetPerformanceCounter();
    return std::function<void(eng::Runtime&)>([window](eng::Runtime& runtime) {
        if (!window->open) return;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            // The script plays the game, so the viewer's Escape and clicks touch the window
            // only: a held pointer is let go, a free one closes the window.
            const bool escape = event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE &&
                                !event.key.repeat;
            // DesktopCursor::escape changes the cursor's state, so it runs only for a fresh press.
            // Without the repeat test, holding Escape would free the pointer and then close the
            // window on the next repeat.
            if (event.type == SDL_QUIT ||
                (escape && window->cursor.escape(runtime.cursor()) == EscapeAction::Quit)) {
                window->open = false;
                // Gives the pointer back before the window disappears, because later calls return
                // early and no longer reach apply. The window is only hidden; it is destroyed with
                // the last copy of the returned function.
                window->cursor.release();
                SDL_HideWindow(window->context->window());
                return;
            }
            if (event.type == SDL_MOUSEBUTTONDOWN) window->cursor.click();
        }
        // Comes after the events, so an Escape or a click from this call already counts for this
        // frame.
        window->cursor.apply(runtime.cursor());
        // Read anew each frame, as the window can be resized and its size in pixels may differ
        // from its size in screen units.
        const glm::ivec2 drawable = window->context->drawableSize();
        const Viewport viewport = Viewport::fit(drawable, runtime.screenSize());
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        window->renderer->render(runtime, drawable, viewport, nullptr, runtime.time().unscaledTime);
        SDL_GL_SwapWindow(window->context->window());
        const Uint64 frequency = SDL_GetPerformanceFrequency();
        // Covers everything since the last call ended: the script's own step as well as the events
        // and drawing here.
        const double spent = double(SDL_GetPerformanceCounter() - window->last) / double(frequency);
        const double rest = double(runtime.time().unscaledDeltaTime) - spent;
        // With a step of 0.02 s and 0.005 s spent, rest is 0.015 and the delay 15 ms. A late frame
        // gives a negative rest, which must not reach the unsigned cast.
        if (rest > 0.001) SDL_Delay(Uint32(rest * 1000.0));
        // Measured after the sleep, so time lost on a slow frame is not made up by hurrying the
        // following ones.
        window->last = SDL_GetPerformanceCounter();
    });
}

}  // namespace player::platform
