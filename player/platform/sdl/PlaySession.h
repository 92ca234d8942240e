// The game playing in a window, one frame at a time: what `slime play` drives from its own loop
// on the desktop and the page drives from the browser's animation frames.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "player/GameHost.h"
#include "player/platform/sdl/DesktopCursor.h"
#include "player/platform/sdl/GlRenderer.h"
#include "player/platform/sdl/KitOverlays.h"
#include "player/platform/sdl/MouseTouchInput.h"

namespace eng {
class AudioOutput;
class TypeRegistry;
class UrlOpener;
}  // namespace eng

namespace player::platform {

class GlContext;
class OffscreenTarget;

class PlaySession {
  public:
    struct Options {
        std::filesystem::path assetsDir;  ///< holds scenes/ and resources/
        /// Samples per pixel of the offscreen target the frame is drawn into; 0 draws straight
        /// into the window.
        int samples = 0;
        /// Escape with the pointer free ends the session (a desktop window); a page has no
        /// such thing as quitting, so there it only takes the pointer back.
        bool escapeQuits = true;
    };
    /// The game host with its renderer, input and overlays on `gl`'s window. `audio` (may be
    /// null) and `urls` must outlive the session. Load a scene before the first frame.
    PlaySession(GlContext& gl, eng::TypeRegistry& types, eng::AudioOutput* audio,
                eng::UrlOpener& urls, const Options& options);
    /// Saves the preferences and gives the pointer back to the system.
    ~PlaySession();
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    GameHost& host() { return host_; }
    eng::Runtime& runtime() { return host_.runtime(); }
    /// The samples per pixel frames are drawn with (fewer than asked when the driver has none).
    int samples() const { return samples_; }

    /// Called with every event before the game sees it (the page starts its sound on the
    /// first press).
    void setEventWatcher(std::function<void(const SDL_Event&)> watcher) {
        watcher_ = std::move(watcher);
    }

    /// One frame: the window's events, a step of `seconds`, the picture drawn and shown.
    /// False when the window closed or the player quit; nothing is stepped or drawn then.
    bool frame(float seconds);

  private:
    GlContext& gl_;
    Options options_;
    GlRenderer renderer_;
    GameHost host_;
    KitOverlays overlays_;
    MouseTouchInput input_;
    DesktopCursor cursor_;
    int samples_;
    // Multisampled frames are drawn into a target of the window's size and resolved into the
    // window before the swap.
    std::unique_ptr<OffscreenTarget> target_;
    std::function<void(const SDL_Event&)> watcher_;
};

}  // namespace player::platform
