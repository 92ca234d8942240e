/*
 * Runs one frame of the game from input to swapped picture. Events are drained first, then the
 * axes are set, the runtime is stepped, the cursor is updated from what the scripts asked for, and
 * the result is drawn with the overlays on top. One viewport serves both the conversion of clicks
 * and the drawing, so a click lands on what is seen there. With multisampling the picture goes
 * through an offscreen target that follows the window's size.
 */
#include "player/platform/sdl/PlaySession.h"

#include <cstdio>

#include "engine/core/Runtime.h"
#include "kits/Kits.h"
#include "player/platform/sdl/GlContext.h"
#include "player/platform/sdl/Player.h"

namespace player::platform {

void configureForPlay(GameHost& host, eng::UrlOpener& urls) {
    host.kits().simulatedAds().setInteractive(true);
    host.kits().simulatedConsent().setInteractive(true);
    host.runtime().app().setUrlOpener(&urls);
}

// The overlays take a reference to the host's kits, so host_ has to stay declared before
// overlays_: members are built in declaration order and destroyed in reverse.
PlaySession::PlaySession(GlContext& gl, eng::TypeRegistry& types, eng::AudioOutput* audio,
                         eng::UrlOpener& urls, const Options& options)
    : gl_(gl),
      options_(options),
      host_(types, options.assetsDir, audio),
      overlays_(host_.kits()),
      samples_(options.samples) {
    eng::Runtime& runtime = host_.runtime();
    runtime.setWarmsAssets(true);  // it draws: loads ready their assets beforehand
    runtime.log().addSink(eng::Log::stderrSink());
    configureForPlay(host_, urls);
}

// This body runs before any member is destroyed, so the host still exists when its preferences are
// saved.
PlaySession::~PlaySession() {
    runtime().prefs().save();
    cursor_.release();
}

bool PlaySession::frame(float seconds) {
    eng::Runtime& runtime = host_.runtime();
    const glm::ivec2 drawable = gl_.drawableSize();
    int windowW = 0, windowH = 0;
    SDL_GetWindowSize(gl_.window(), &windowW, &windowH);
    const glm::vec2 screen = runtime.screenSize();
    const Viewport viewport = Viewport::fit(drawable, screen);
    // Mouse events come in window units while the viewport works in drawable pixels. A window 800
    // wide with a drawable of 1600 has density 2, so x = 100 becomes 200. A window of zero size
    // falls back to 1 to avoid dividing by zero.
    const glm::vec2 density(windowW > 0 ? float(drawable.x) / float(windowW) : 1.0f,
                            windowH > 0 ? float(drawable.y) / float(windowH) : 1.0f);
    const auto toVirtual = [&](glm::vec2 p) {
        return viewport.toVirtual(p * density, drawable.y, screen);
    };
    input_.setWindowSize(glm::vec2(float(windowW), float(windowH)));
    bool running = true;
    SDL_Event event;
    // The queue is drained even after a quit event; the frame is abandoned only afterwards.
    while (SDL_PollEvent(&event)) {
        if (watcher_) watcher_(event);
        if (event.type == SDL_QUIT) running = false;
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE && !event.key.repeat) {
            // A held pointer is let go first; the game hears it as a free cursor.
            if (cursor_.escape(runtime.cursor()) == EscapeAction::Quit) {
                // Where Escape does not quit, it changes nothing here. In either case the key
                // press still goes on to the game's input below.
                if (options_.escapeQuits) running = false;
            } else {
                // Resets the game's own cursor request; otherwise apply() would see the old
                // request again after the step.
                runtime.cursor() = eng::Cursor{};
            }
        }
        if (event.type == SDL_MOUSEBUTTONDOWN) cursor_.click();
        input_.handle(event, runtime.input(), toVirtual, &overlays_, screen);
    }
    if (!running) return false;
    // After all events and before the step, so scripts read axes that include this frame's input.
    input_.beginFrame(runtime.input());

    runtime.step(seconds);
    // The look the frame's scripts asked for, for the events of the next one.
    cursor_.apply(runtime.cursor());
    // Follows the cursor as actually shown, not merely as requested, so input is locked only while
    // the pointer really is.
    input_.setLocked(cursor_.shown(runtime.cursor()).locked());

    if (samples_ > 0 && (!target_ || target_->size() != drawable)) {
        // Frees the old target before the new one is made, so both are not held at once during a
        // resize.
        target_.reset();
        target_ = std::make_unique<OffscreenTarget>(drawable, samples_);
        if (!target_->ok()) {
            std::fprintf(stderr, "slime play: no %dx multisampling here; drawing without\n",
                         samples_);
            target_.reset();
            // Stops later frames from trying again, and makes samples() report what is really in
            // use.
            samples_ = 0;
        }
    }
    if (target_) {
        target_->bind();
    } else {
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    renderer_.render(runtime, drawable, viewport, &overlays_, runtime.time().unscaledTime);
    // The window's framebuffer gets its picture only here, so this has to come before the swap.
    if (target_) target_->resolveTo(0);
    SDL_GL_SwapWindow(gl_.window());
    return true;
}

}  // namespace player::platform
