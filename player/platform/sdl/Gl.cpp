#include "player/platform/sdl/Gl.h"

#include <SDL.h>

namespace gl {

#define SLIME_GL_DEFINE(type, name) type name = nullptr;
SLIME_GL_FUNCTIONS(SLIME_GL_DEFINE)
#undef SLIME_GL_DEFINE

bool load(const char** missing) {
#define SLIME_GL_LOAD(type, name)                                     \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
    if (!name) {                                                      \
        if (missing) *missing = "gl" #name;                           \
        return false;                                                 \
    }
    SLIME_GL_FUNCTIONS(SLIME_GL_LOAD)
#undef SLIME_GL_LOAD
    return true;
}

}  // namespace gl
