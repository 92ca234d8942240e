#include "player/platform/sdl/GlContext.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace player::platform {

namespace {

bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

}  // namespace

bool haveDisplay() {
    return envSet("DISPLAY") || envSet("WAYLAND_DISPLAY") || envSet("SDL_VIDEODRIVER");
}

bool isSoftwareRenderer(std::string_view name) {
    for (std::string_view cpu : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (name.find(cpu) != std::string_view::npos) return true;
    }
    return false;
}

int chooseSamples(int requested, std::string_view rendererName) {
    if (requested >= 0) return requested;
    return isSoftwareRenderer(rendererName) ? 0 : 4;
}

eng::Result<std::unique_ptr<GlContext>> GlContext::create(const Options& options) {
    if (!options.visible && !haveDisplay()) {
        // SDL would fall back to this driver by itself, but only after trying the others.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    // With no session bus (a test, a shot, a bare X server), SDL's bus client would fork a
    // bus launcher and read its reply, which now and then never came: a shot that hung for
    // good. Nothing here needs the bus; a session that has one keeps it.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    // Video and the GL driver stay loaded for the rest of the process: a test or a script
    // with many shots does not pay for loading them again, and Mesa's few bytes of driver
    // state stay attributable to it (tests/lsan.supp) instead of to an unloaded module.
    static const std::string started = [] {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string(SDL_GetError());
        if (SDL_GL_LoadLibrary(nullptr) != 0) return std::string(SDL_GetError());
        return std::string();
    }();
    if (!started.empty()) return eng::Error{"cannot start SDL video with OpenGL: " + started};
    std::unique_ptr<GlContext> c(new GlContext());
#ifdef __EMSCRIPTEN__
    // WebGL 2: OpenGL ES 3.0, which the renderer's calls and its shaders' ES form keep to.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    const char* const kind = "a WebGL 2";
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    const char* const kind = "an OpenGL 3.3";
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // The window's own buffer has one sample: which driver draws is known only once the
    // context exists, so multisampling, where wanted, is a target of its own (OffscreenTarget)
    // resolved into the window, as shots do.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    Uint32 flags = SDL_WINDOW_OPENGL;
    flags |= options.visible ? SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI : SDL_WINDOW_HIDDEN;
    c->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, options.size.x, options.size.y, flags);
    if (!c->window_) return eng::Error{std::string("cannot open a window: ") + SDL_GetError()};
    c->context_ = SDL_GL_CreateContext(c->window_);
    if (!c->context_) {
        return eng::Error{std::string("cannot make ") + kind + " context: " + SDL_GetError()};
    }
    const char* missing = nullptr;
    if (!gl::load(&missing)) {
        return eng::Error{std::string("the OpenGL driver lacks ") + (missing ? missing : "?")};
    }
    return c;
}

GlContext::~GlContext() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
}

glm::ivec2 GlContext::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

std::string GlContext::rendererName() const {
    const GLubyte* name = gl::GetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : "unknown";
}

OffscreenTarget::OffscreenTarget(glm::ivec2 size, int samples)
    : size_(size), samples_(std::max(samples, 0)) {
    GLint maxSamples = 0;
    gl::GetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples_ = std::min(samples_, int(maxSamples));
    gl::GenFramebuffers(1, &drawFbo_);
    gl::BindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    gl::GenRenderbuffers(1, &colour_);
    gl::BindRenderbuffer(GL_RENDERBUFFER, colour_);
    gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, size.x, size.y);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    gl::GenRenderbuffers(1, &depth_);
    gl::BindRenderbuffer(GL_RENDERBUFFER, depth_);
    gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, size.x,
                                       size.y);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    ok_ = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (samples_ == 0) {
        // One sample a pixel reads back as it is: no resolve buffer to copy through.
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }

    gl::GenFramebuffers(1, &resolveFbo_);
    gl::BindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    gl::GenRenderbuffers(1, &resolved_);
    gl::BindRenderbuffer(GL_RENDERBUFFER, resolved_);
    gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, 0, GL_RGBA8, size.x, size.y);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolved_);
    ok_ = ok_ && gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

OffscreenTarget::~OffscreenTarget() {
    // Names never made are 0, which GL skips.
    GLuint fbos[2] = {drawFbo_, resolveFbo_};
    gl::DeleteFramebuffers(2, fbos);
    GLuint rbs[3] = {colour_, depth_, resolved_};
    gl::DeleteRenderbuffers(3, rbs);
}

void OffscreenTarget::bind() {
    gl::BindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
}

void OffscreenTarget::resolveTo(GLuint framebuffer) {
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    gl::BlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT,
                        GL_NEAREST);
}

Image OffscreenTarget::read() {
    if (resolveFbo_) {
        resolveTo(resolveFbo_);
        gl::BindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    } else {
        gl::BindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
    }
    Image image;
    image.width = size_.x;
    image.height = size_.y;
    image.rgba.resize(std::size_t(size_.x) * size_.y * 4);
    std::vector<std::uint8_t> bottomUp(image.rgba.size());
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    const std::size_t rowBytes = std::size_t(size_.x) * 4;
    for (int y = 0; y < size_.y; ++y) {
        std::memcpy(image.rgba.data() + std::size_t(y) * rowBytes,
                    bottomUp.data() + std::size_t(size_.y - 1 - y) * rowBytes, rowBytes);
    }
    // The backdrop is opaque; a shot is a picture of the screen, never see-through.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    return image;
}

}  // namespace player::platform
