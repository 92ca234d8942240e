// Texts as GL textures: SDL_ttf renders each string once at the output's pixel size (so it
// stays sharp at any window size) and the texture is kept while the text is on screen.
#pragma once

#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "player/platform/sdl/Gl.h"

namespace player::platform {

class TextCache {
  public:
    /// A rendered text: white on transparent, to be tinted when drawn.
    struct Entry {
        GLuint texture = 0;
        int width = 0, height = 0;  ///< pixels of the output
        long long lastUsed = 0;
    };
    enum class Align { Left, Center, Right };

    /// Needs a current GL context; starts SDL_ttf if it is not running.
    TextCache();
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// The font file found on this machine (DejaVu Sans from fonts-dejavu-core), or empty.
    static std::string findFont(bool bold);

    /// `text` at `pixels` high, wrapped at `wrapWidth` output pixels (0: no wrap); null when
    /// there is no font or nothing to draw.
    const Entry* get(const std::string& text, int pixels, int wrapWidth, Align align, bool bold);
    /// Drops textures not used for a while; call once a frame.
    void endFrame();

  private:
    TTF_Font* font(int pixels, bool bold);

    std::map<std::tuple<std::string, int, int, int, bool>, Entry> entries_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::string regular_, bold_;
    bool startedTtf_ = false;
    long long frame_ = 0;
};

}  // namespace player::platform
