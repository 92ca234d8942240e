/*
 * Holds the GLSL for meshes, backdrop, particles and UI quads, and builds linked programs from
 * pairs of sources. The sources are written for desktop GL 3.30; link asks the current context
 * whether it is OpenGL ES, and linkAs adapts the text, compiles both stages and links them.
 * Variants come from one fragment source through defines such as MODE and SHAPED, inserted before
 * compiling. A GL context must be current for link and linkAs, while forContext merely edits text.
 * Compile and link errors go to stderr and the program id is returned regardless.
 */
#include "player/platform/sdl/GlShaders.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace player::platform::shaders {

// A matrix attribute takes one location per column: aModel fills 3 to 6 and aNormalMat 7 to 9, so
// the vertex setup must supply them as separate vec4 and vec3 columns. Normals leave here
// unnormalised; the lit fragment variants normalise them after interpolation.
const char* const kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
// Per instance: many objects of one mesh and material are one draw.
layout(location = 3) in mat4 aModel;
layout(location = 7) in mat3 aNormalMat;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
// Layers draw the same triangles again and pass the depth test only on equal depth.
invariant gl_Position;
void main() {
    vec4 w = aModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = aNormalMat * aNormal;
    vUv = aUv;
    gl_Position = uViewProj * w;
}
)";

// Slime: wrapped diffuse so the shadow side stays soft, a tinted glow where the light would
// scatter through, a tight highlight and a rim that reads as a wet edge. Plain: lit, matte.
// One program per MODE (0 slime, 1 plain, 2 unlit) rather than a branch on a uniform: the
// software rasteriser pays for every side of a branch.
const char* const kMeshFs = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uEye;
uniform float uGloss;
uniform float uSmooth;
out vec4 frag;
void main() {
    vec4 base = uColor * texture(uTex, vUv);
#if MODE == 2
    frag = base;
#else
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 l = normalize(-uLightDir);
    vec3 v = normalize(uEye - vWorld);
    vec3 h = normalize(l + v);
    float ndl = dot(n, l);
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    vec3 c;
#if MODE == 0
    float diff = clamp((ndl + 0.5) / 1.5, 0.0, 1.0);
    vec3 glow = base.rgb * base.rgb * 0.45 * (1.0 - diff);
    float power = mix(24.0, 220.0, uSmooth);
    float specular = pow(max(dot(n, h), 0.0), power) * (0.25 + 1.1 * uGloss);
    float broad = pow(max(dot(n, h), 0.0), power * 0.12) * 0.12 * uGloss;
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0);
    c = base.rgb * (ambient * 0.62 + uLightColor * diff * 0.62) + glow
        + uLightColor * (specular + broad) + rim * 0.28 * mix(uSky, base.rgb, 0.4);
#else
    float diff = max(ndl, 0.0);
    float specular = pow(max(dot(n, h), 0.0), mix(8.0, 64.0, uSmooth)) * 0.18 * uGloss;
    c = base.rgb * (ambient * 0.55 + uLightColor * diff * 0.7) + uLightColor * specular;
#endif
    frag = vec4(min(c, vec3(1.0)), base.a);
#endif
}
)";

// Positions are already in clip space, so no matrix is involved. With z and w both 1 the quad lies
// on the far plane, behind nearer geometry under an ordinary depth test.
const char* const kFullScreenVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = vec4(aPos, 1.0, 1.0);
}
)";

// A studio backdrop: lighter at the top, deeper at the bottom, a soft glow behind the middle.
const char* const kBackgroundFs = R"(#version 330 core
in vec2 vUv;
uniform vec3 uColor;
uniform float uAspect;
out vec4 frag;
void main() {
    vec3 top = mix(uColor, vec3(1.0), 0.28);
    vec3 bottom = uColor * 0.72;
    vec3 c = mix(bottom, top, smoothstep(0.0, 1.0, vUv.y));
    vec2 d = (vUv - vec2(0.5, 0.58)) * vec2(uAspect, 1.0);
    float glow = exp(-dot(d, d) * 5.0);
    c = mix(c, mix(uColor, vec3(1.0), 0.45), glow * 0.35);
    float vignette = 1.0 - smoothstep(0.35, 1.2, length((vUv - 0.5) * vec2(uAspect * 1.4, 1.0)));
    frag = vec4(c * mix(0.86, 1.0, vignette), 1.0);
}
)";

// Positions arrive in world space, already expanded to corners, and colour travels per vertex, so
// particles of different colours can share one draw.
const char* const kParticleVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Round, soft-edged drops with a small bright spot, so sparkles and bubbles look like droplets.
const char* const kParticleFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 frag;
void main() {
    vec2 p = vUv * 2.0 - 1.0;
    float r = length(p);
    float a = 1.0 - smoothstep(0.7, 1.0, r);
    float spot = 1.0 - smoothstep(0.0, 0.45, length(p - vec2(-0.3, 0.3)));
    frag = vec4(mix(vColor.rgb, vec3(1.0), spot * 0.6), vColor.a * a);
}
)";

// Maps virtual pixels to clip space with the origin at the lower left: at a screen width of 1000,
// x = 250 becomes -0.5. vPx keeps the unscaled position, which the fragment shader needs for
// gradients and corner distances.
const char* const kUiVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
uniform vec2 uScreen;
out vec2 vPx;
out vec2 vUv;
void main() {
    vPx = aPos;
    vUv = aUv;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// uColor2 is the bottom gradient colour, switched off by zero alpha. The radius is capped at half
// the shorter side, so 50 on an 80x30 shape becomes 15, a pill. d is the distance to the rounded
// outline, negative inside; coverage is one half on the outline and fades across one output pixel.
// The radial angle starts at the top: with uRadial 1, straight right is a quarter turn, so uFill
// 0.25 keeps the upper-right quarter.
const char* const kUiFs = R"(#version 330 core
in vec2 vPx;
in vec2 vUv;
uniform vec4 uColor;
uniform vec4 uColor2;
uniform sampler2D uTex;
uniform vec4 uShape;   // min.xy, max.xy of the rect the corners and radial fill belong to
uniform float uRadius;
uniform float uPx;     // virtual pixels per output pixel: the width of an anti-aliased edge
uniform int uRadial;   // 0 none, 1 clockwise, 2 anticlockwise from the top
uniform float uFill;
out vec4 frag;
void main() {
    vec4 c = uColor;
    if (uColor2.a > 0.0) {
        float t = clamp((vPx.y - uShape.y) / max(uShape.w - uShape.y, 1.0), 0.0, 1.0);
        c = mix(uColor2, uColor, t);
    }
    c *= texture(uTex, vUv);
    // Rounded corners and radial fills only in the SHAPED program: most quads are neither,
    // and the software rasteriser would pay for both branches on every pixel of them.
#ifdef SHAPED
    vec2 centre = (uShape.xy + uShape.zw) * 0.5;
    if (uRadius > 0.0) {
        vec2 hs = (uShape.zw - uShape.xy) * 0.5;
        float r = min(uRadius, min(hs.x, hs.y));
        vec2 q = abs(vPx - centre) - hs + vec2(r);
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        c.a *= clamp(0.5 - d / uPx, 0.0, 1.0);
    }
    if (uRadial != 0) {
        vec2 d = vPx - centre;
        float a = atan(uRadial == 1 ? d.x : -d.x, d.y);
        if (a < 0.0) a += 6.28318531;
        if (a / 6.28318531 > uFill) discard;
    }
#endif
    frag = c;
}
)";

namespace {

// Returns the shader id even after a failure; linking then fails as well and linkAs reports it
// under the same name. The name serves the messages alone.
GLuint compile(GLenum kind, const char* source, const char* name) {
    GLuint s = gl::CreateShader(kind);
    gl::ShaderSource(s, 1, &source, nullptr);
    gl::CompileShader(s);
    GLint ok = 0;
    gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        gl::GetShaderInfoLog(s, sizeof log, nullptr, log);
        // Our shaders are part of the build: a failure is a programmer error, shown loudly.
        std::fprintf(stderr, "slime: shader %s does not compile:\n%s\n", name, log);
    }
    return s;
}

}  // namespace

// Expects the source to open with its #version line, ended by a newline. That newline survives the
// replacement and closes the last precision line.
std::string forContext(const char* source, bool es) {
    std::string text = source;
    if (es) {
        // The same language but for its first line, and a fragment shader must choose a
        // precision; full precision keeps the picture the desktop's.
        text.replace(0, text.find('\n'),
                     "#version 300 es\nprecision highp float;\nprecision highp int;");
    }
    return text;
}

// ES contexts begin their version string with "OpenGL ES", desktop ones with the number. A null
// string, as GL returns on error, is treated as desktop.
GLuint link(const char* vs, const char* fs, const char* name, const char* defines) {
    const GLubyte* version = gl::GetString(GL_VERSION);
    const bool es =
        version &&
        std::string_view(reinterpret_cast<const char*>(version)).starts_with("OpenGL ES");
    return linkAs(es, vs, fs, name, defines);
}

// The defines reach the fragment stage alone, so a vertex shader cannot test MODE or SHAPED.
GLuint linkAs(bool es, const char* vs, const char* fs, const char* name, const char* defines) {
    const std::string vertex = forContext(vs, es);
    // The defines go right after the #version line, which must stay first.
    std::string fragment = forContext(fs, es);
    // Inserted verbatim, so defines must end in a newline or they would run into the next line;
    // pass an empty string, not null, for none. In an ES source they land between the version and
    // precision lines, which is fine for preprocessor directives.
    fragment.insert(fragment.find('\n') + 1, defines);
    GLuint v = compile(GL_VERTEX_SHADER, vertex.c_str(), name);
    GLuint f = compile(GL_FRAGMENT_SHADER, fragment.c_str(), name);
    GLuint p = gl::CreateProgram();
    gl::AttachShader(p, v);
    gl::AttachShader(p, f);
    gl::LinkProgram(p);
    GLint ok = 0;
    gl::GetProgramiv(p, GL_LINK_STATUS, &ok);
    // A failed link still yields a nonzero id, so a caller cannot tell from the return value.
    if (!ok) {
        char log[2048];
        gl::GetProgramInfoLog(p, sizeof log, nullptr, log);
        std::fprintf(stderr, "slime: shader %s does not link:\n%s\n", name, log);
    }
    // Still attached, the shaders are just marked here; GL frees them once the program is deleted,
    // so the caller has one id to look after.
    gl::DeleteShader(v);
    gl::DeleteShader(f);
    return p;
}

}  // namespace player::platform::shaders
