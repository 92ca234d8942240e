// The GLSL programs of the desktop renderer (mesh, backdrop, particle, UI) and the small helpers
// that build them and set their uniforms.
#pragma once

#include <glm/vec3.hpp>
#include <string>

#include "engine/core/Value.h"
#include "player/platform/sdl/Gl.h"

namespace player::platform::shaders {

extern const char* const kMeshVs;
extern const char* const kMeshFs;
extern const char* const kFullScreenVs;
extern const char* const kBackgroundFs;
extern const char* const kParticleVs;
extern const char* const kParticleFs;
extern const char* const kUiVs;
extern const char* const kUiFs;

/// `source` for a context of OpenGL (as written) or OpenGL ES 3.0 (`es`), whose version line
/// differs and whose fragment shaders must state a precision.
std::string forContext(const char* source, bool es);

/// Compiles and links a program in the current context's language, the fragment shader with
/// `defines` ("#define MODE 1\n") after its version line; a failure is printed (our shaders
/// are part of the build).
GLuint link(const char* vs, const char* fs, const char* name, const char* defines = "");
/// The same in the form for OpenGL ES 3.0 (`es`) or OpenGL 3.3, whatever the context: a
/// desktop driver that reads both checks the ES form without a browser.
GLuint linkAs(bool es, const char* vs, const char* fs, const char* name, const char* defines = "");

inline void uniform(GLint at, const eng::Color& c) {
    gl::Uniform4f(at, c.r, c.g, c.b, c.a);
}
inline void uniform(GLint at, const glm::vec3& v) {
    gl::Uniform3f(at, v.x, v.y, v.z);
}

}  // namespace player::platform::shaders
