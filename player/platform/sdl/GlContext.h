// An SDL window with an OpenGL 3.3 core context: visible and resizable for play, hidden for
// screenshots. With no display at all, shots go through SDL's offscreen driver (EGL on Mesa's
// llvmpipe), so CI needs no X server.
#pragma once

#include <SDL.h>

#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "player/platform/sdl/Gl.h"
#include "player/platform/sdl/PngFile.h"

namespace player::platform {

/// True when a window could be shown: an X or Wayland display, or a video driver chosen by
/// hand (SDL_VIDEODRIVER).
bool haveDisplay();

/// A sample count that lets the driver decide (see chooseSamples).
inline constexpr int kAutoSamples = -1;

/// True for a driver that rasterises on the CPU (Mesa's llvmpipe, softpipe, swrast), by its
/// GL_RENDERER name.
bool isSoftwareRenderer(std::string_view rendererName);

/// The samples per pixel to draw with: `requested` when it is 0 or more; for kAutoSamples none
/// on a software renderer (where every sample costs the CPU a shading pass) and 4 on a GPU.
int chooseSamples(int requested, std::string_view rendererName);

class GlContext {
  public:
    struct Options {
        bool visible = false;
        glm::ivec2 size{540, 960};
        std::string title = "Slime Workshop";
    };
    /// Starts SDL's video (the offscreen driver for a hidden context without a display), makes
    /// the window and context and loads the GL functions; the error says which step failed.
    static eng::Result<std::unique_ptr<GlContext>> create(const Options& options);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    SDL_Window* window() const { return window_; }
    /// The window's drawable size in pixels (more than its size on a high-density screen).
    glm::ivec2 drawableSize() const;
    /// The driver's name, for the log ("llvmpipe (LLVM 15.0.6, 256 bits)").
    std::string rendererName() const;

  private:
    GlContext() = default;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

/// A framebuffer of a fixed size, multisampled or not, to draw a shot or a window's frame into,
/// then read back or resolve into another framebuffer.
class OffscreenTarget {
  public:
    /// Needs a current context; `samples` 0 for none. Check ok() after.
    OffscreenTarget(glm::ivec2 size, int samples);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    bool ok() const { return ok_; }
    glm::ivec2 size() const { return size_; }
    /// The samples per pixel it has (the driver's maximum when fewer than asked for).
    int samples() const { return samples_; }
    /// Binds it for drawing.
    void bind();
    /// Resolves the samples into `framebuffer` (0: the window's) of the same size.
    void resolveTo(GLuint framebuffer);
    /// Resolves the samples and reads the pixels, rows top-down as image files have them.
    Image read();

  private:
    glm::ivec2 size_;
    int samples_;
    GLuint drawFbo_ = 0, colour_ = 0, depth_ = 0;
    GLuint resolveFbo_ = 0, resolved_ = 0;
    bool ok_ = false;
};

}  // namespace player::platform
