// The renderer's programs in the form the page's WebGL 2 compiles: GLSL ES refuses what the
// desktop's GLSL lets pass (an int where a float goes, a missing precision), and the desktop's
// driver reads ES 3.00 too, so a slip shows here rather than as a blank page.
#include <gtest/gtest.h>

#include <string>

#include "player/platform/sdl/GlContext.h"
#include "player/platform/sdl/GlShaders.h"

namespace player::platform {
namespace {

TEST(GlShadersTest, everyProgramCompilesAndLinksAsOpenGlEs3) {
    auto made = GlContext::create({});
    if (!made) GTEST_SKIP() << "no OpenGL context can be made here: " << made.error();
    struct Case {
        const char* name;
        const char* vs;
        const char* fs;
        const char* defines;
    };
    const Case cases[] = {
        {"slime mesh", shaders::kMeshVs, shaders::kMeshFs, "#define MODE 0\n"},
        {"plain mesh", shaders::kMeshVs, shaders::kMeshFs, "#define MODE 1\n"},
        {"unlit mesh", shaders::kMeshVs, shaders::kMeshFs, "#define MODE 2\n"},
        {"background", shaders::kFullScreenVs, shaders::kBackgroundFs, ""},
        {"particle", shaders::kParticleVs, shaders::kParticleFs, ""},
        {"ui", shaders::kUiVs, shaders::kUiFs, ""},
        {"shaped ui", shaders::kUiVs, shaders::kUiFs, "#define SHAPED\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GLuint program = shaders::linkAs(true, c.vs, c.fs, c.name, c.defines);
        GLint linked = 0;
        gl::GetProgramiv(program, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE) << "see the compiler's words above";
        gl::DeleteProgram(program);
    }
}

TEST(GlShadersTest, theEsFormChangesOnlyTheFirstLine) {
    const std::string es = shaders::forContext("#version 330 core\nvoid main() {}\n", true);
    EXPECT_EQ(es,
              "#version 300 es\nprecision highp float;\nprecision highp int;\nvoid main() {}\n");
    EXPECT_EQ(shaders::forContext("#version 330 core\nx\n", false), "#version 330 core\nx\n");
}

}  // namespace
}  // namespace player::platform
