/*
 * Defines the function pointers that Gl.h declares and fills them in load, both from the one
 * SLIME_GL_FUNCTIONS list. The pointers start out null, so load must succeed before anything calls
 * through them.
 */
#include "player/platform/sdl/Gl.h"

#include <SDL.h>

namespace gl {

#define SLIME_GL_DEFINE(type, name) type name = nullptr;
SLIME_GL_FUNCTIONS(SLIME_GL_DEFINE)
#undef SLIME_GL_DEFINE

bool load(const char** missing) {
#ifdef __EMSCRIPTEN__
    // Every function is the WebGL binding itself: no lookup table of names to carry.
    (void)missing;
// The leading :: picks the global function; inside this namespace the bare name is the pointer
// being set.
#define SLIME_GL_BIND(type, name) name = &::gl##name;
    SLIME_GL_FUNCTIONS(SLIME_GL_BIND)
#undef SLIME_GL_BIND
    return true;
#else
// Returns from load itself at the first name without an address; pointers set before it keep their
// new values.
#define SLIME_GL_LOAD(type, name)                                     \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
    if (!name) {                                                      \
        if (missing) *missing = "gl" #name;                           \
        return false;                                                 \
    }
    SLIME_GL_FUNCTIONS(SLIME_GL_LOAD)
#undef SLIME_GL_LOAD
    return true;
#endif
}

}  // namespace gl
