/*
 * Turns strings into GL textures on demand and forgets those that go unused. get() answers from
 * entries_ or, on a miss, opens the font, renders with SDL_ttf and uploads the result; endFrame()
 * advances the frame_ clock that dates each use and deletes old entries. The GL context must be
 * current for get(), endFrame() and the destructor alike, as they create or delete textures.
 */
#include "player/platform/sdl/TextCache.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace player::platform {

TextCache::TextCache() {
    if (!TTF_WasInit()) {
        // Noted only when started here, so the destructor leaves SDL_ttf running for whoever else
        // started it.
        if (TTF_Init() == 0) startedTtf_ = true;
    }
    regular_ = findFont(false);
    bold_ = findFont(true);
    // Without a bold file, bold text is drawn in the regular face.
    if (bold_.empty()) bold_ = regular_;
}

TextCache::~TextCache() {
    for (auto& [key, e] : entries_) gl::DeleteTextures(1, &e.texture);
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
    if (startedTtf_) TTF_Quit();
}

std::string TextCache::findFont(bool bold) {
    const std::string file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    std::vector<std::filesystem::path> dirs;
    // The environment's directory is searched first, and the first match wins.
    if (const char* dir = std::getenv("SLIME_FONTS"); dir && *dir) dirs.emplace_back(dir);
    dirs.emplace_back("/usr/share/fonts/truetype/dejavu");
    dirs.emplace_back("/usr/share/fonts/TTF");
    dirs.emplace_back("/usr/share/fonts/dejavu");
    for (const auto& d : dirs) {
        std::error_code ec;
        // The error_code form makes an unreadable directory count as a miss instead of throwing.
        if (std::filesystem::exists(d / file, ec)) return (d / file).string();
    }
    return {};
}

TTF_Font* TextCache::font(int pixels, bool bold) {
    const auto key = std::make_pair(pixels, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const std::string& file = bold ? bold_ : regular_;
    TTF_Font* f = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), pixels);
    // A null is stored too, so a font that fails to open is not tried again at every call.
    fonts_[key] = f;
    return f;
}

const TextCache::Entry* TextCache::get(const std::string& text, int pixels, int wrapWidth,
                                       Align align, bool bold) {
    if (text.empty() || pixels <= 0) return nullptr;
    // Everything that changes the picture is in the key. Colour is not, as tinting happens at
    // drawing.
    const auto key = std::make_tuple(text, pixels, wrapWidth, int(align), bold);
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TTF_Font* f = font(pixels, bold);
    if (!f) return nullptr;
    // Alignment is a state of the font, which texts of other alignments share, so it is set before
    // each rendering.
    TTF_SetFontWrappedAlign(f, align == Align::Left    ? TTF_WRAPPED_ALIGN_LEFT
                               : align == Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                       : TTF_WRAPPED_ALIGN_CENTER);
    const SDL_Color white{255, 255, 255, 255};
    // A negative width would become a huge unsigned one; it is clamped to 0.
    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, Uint32(std::max(0, wrapWidth)));
    if (!rendered) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return nullptr;
    Entry e;
    e.width = rgba->w;
    e.height = rgba->h;
    e.lastUsed = frame_;
    gl::GenTextures(1, &e.texture);
    gl::BindTexture(GL_TEXTURE_2D, e.texture);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Surface rows can be padded: a 61 pixel wide text with a pitch of 256 bytes has rows 64
    // pixels long.
    gl::PixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, e.width, e.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   rgba->pixels);
    // This setting belongs to the context; left in place it would skew later uploads.
    gl::PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    SDL_FreeSurface(rgba);
    // Map nodes do not move, so the pointer stays valid until endFrame() drops the entry.
    return &entries_.emplace(key, e).first->second;
}

void TextCache::endFrame() {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // An entry last used at frame 10 survives frame 130 and goes at 131.
        if (frame_ - it->second.lastUsed > 120) {
            gl::DeleteTextures(1, &it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace player::platform
