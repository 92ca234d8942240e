#include "player/platform/sdl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIRect.h"
#include "player/platform/sdl/KitOverlays.h"

namespace player::platform {

namespace {

// ------------------------------------------------------------------------------- shaders

constexpr const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vUv = aUv;
    gl_Position = uViewProj * w;
}
)";

// Slime: wrapped diffuse so the shadow side stays soft, a tinted glow where the light would
// scatter through, a tight highlight and a rim that reads as a wet edge. Plain: lit, matte.
constexpr const char* kMeshFs = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform int uMode;  // 0 slime, 1 plain, 2 unlit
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
    if (uMode == 2) { frag = base; return; }
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 l = normalize(-uLightDir);
    vec3 v = normalize(uEye - vWorld);
    vec3 h = normalize(l + v);
    float ndl = dot(n, l);
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    vec3 c;
    if (uMode == 0) {
        float diff = clamp((ndl + 0.5) / 1.5, 0.0, 1.0);
        vec3 glow = base.rgb * base.rgb * 0.45 * (1.0 - diff);
        float power = mix(24.0, 220.0, uSmooth);
        float specular = pow(max(dot(n, h), 0.0), power) * (0.25 + 1.1 * uGloss);
        float broad = pow(max(dot(n, h), 0.0), power * 0.12) * 0.12 * uGloss;
        float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0);
        c = base.rgb * (ambient * 0.62 + uLightColor * diff * 0.62) + glow
            + uLightColor * (specular + broad) + rim * 0.28 * mix(uSky, base.rgb, 0.4);
    } else {
        float diff = max(ndl, 0.0);
        float specular = pow(max(dot(n, h), 0.0), mix(8.0, 64.0, uSmooth)) * 0.18 * uGloss;
        c = base.rgb * (ambient * 0.55 + uLightColor * diff * 0.7) + uLightColor * specular;
    }
    frag = vec4(min(c, vec3(1.0)), base.a);
}
)";

constexpr const char* kFullScreenVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = vec4(aPos, 1.0, 1.0);
}
)";

// A studio backdrop: lighter at the top, deeper at the bottom, a soft glow behind the middle.
constexpr const char* kBackgroundFs = R"(#version 330 core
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

constexpr const char* kParticleVs = R"(#version 330 core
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
constexpr const char* kParticleFs = R"(#version 330 core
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

constexpr const char* kUiVs = R"(#version 330 core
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

constexpr const char* kUiFs = R"(#version 330 core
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
    frag = c;
}
)";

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

GLuint link(const char* vs, const char* fs, const char* name) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, name);
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, name);
    GLuint p = gl::CreateProgram();
    gl::AttachShader(p, v);
    gl::AttachShader(p, f);
    gl::LinkProgram(p);
    GLint ok = 0;
    gl::GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        gl::GetProgramInfoLog(p, sizeof log, nullptr, log);
        std::fprintf(stderr, "slime: shader %s does not link:\n%s\n", name, log);
    }
    gl::DeleteShader(v);
    gl::DeleteShader(f);
    return p;
}

void uniform(GLint at, const eng::Color& c) {
    gl::Uniform4f(at, c.r, c.g, c.b, c.a);
}
void uniform(GLint at, const glm::vec3& v) {
    gl::Uniform3f(at, v.x, v.y, v.z);
}

eng::Color times(const eng::Color& a, const eng::Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

/// The shader hint as the mesh program's uMode.
int modeOf(eng::ShaderHint hint) {
    switch (hint) {
        case eng::ShaderHint::Slime:
            return 0;
        case eng::ShaderHint::Plain:
            return 1;
        case eng::ShaderHint::Unlit:
            return 2;
    }
    return 1;
}

}  // namespace

// ------------------------------------------------------------------------------- viewport

Viewport Viewport::fit(glm::ivec2 framebuffer, glm::vec2 virtualSize) {
    Viewport v;
    if (framebuffer.x <= 0 || framebuffer.y <= 0 || virtualSize.x <= 0 || virtualSize.y <= 0) {
        return v;
    }
    const float scale =
        std::min(float(framebuffer.x) / virtualSize.x, float(framebuffer.y) / virtualSize.y);
    v.width = std::max(1, int(std::lround(virtualSize.x * scale)));
    v.height = std::max(1, int(std::lround(virtualSize.y * scale)));
    v.x = (framebuffer.x - v.width) / 2;
    v.y = (framebuffer.y - v.height) / 2;
    return v;
}

glm::vec2 Viewport::toVirtual(glm::vec2 p, int framebufferHeight, glm::vec2 virtualSize) const {
    if (width <= 0 || height <= 0) return glm::vec2(-1.0f);
    const float fromBottom = float(framebufferHeight) - p.y;
    return {(p.x - float(x)) * virtualSize.x / float(width),
            (fromBottom - float(y)) * virtualSize.y / float(height)};
}

// ------------------------------------------------------------------------------- set-up

GLint GlRenderer::Program::at(const char* name) {
    if (auto it = uniforms.find(name); it != uniforms.end()) return it->second;
    const GLint location = gl::GetUniformLocation(id, name);
    uniforms.emplace(name, location);
    return location;
}

GlRenderer::GlRenderer() {
    mesh_.id = link(kMeshVs, kMeshFs, "mesh");
    background_.id = link(kFullScreenVs, kBackgroundFs, "background");
    particle_.id = link(kParticleVs, kParticleFs, "particle");
    ui_.id = link(kUiVs, kUiFs, "ui");

    // One streaming buffer of four (x, y, u, v) corners serves the backdrop and every UI quad.
    gl::GenVertexArrays(1, &quadVao_);
    gl::GenBuffers(1, &quadVbo_);
    gl::BindVertexArray(quadVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    gl::BufferData(GL_ARRAY_BUFFER, 16 * sizeof(float), nullptr, GL_STREAM_DRAW);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                            reinterpret_cast<void*>(2 * sizeof(float)));

    gl::GenVertexArrays(1, &particleVao_);
    gl::GenBuffers(1, &particleVbo_);
    gl::BindVertexArray(particleVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    const GLsizei stride = 9 * sizeof(float);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(3 * sizeof(float)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(5 * sizeof(float)));
    gl::BindVertexArray(0);

    // Untextured draws sample a white pixel, so every program has one path.
    const unsigned char white[4] = {255, 255, 255, 255};
    gl::GenTextures(1, &whiteTexture_);
    gl::BindTexture(GL_TEXTURE_2D, whiteTexture_);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    texts_ = std::make_unique<TextCache>();
}

GlRenderer::~GlRenderer() {
    texts_.reset();
    for (auto& [key, m] : meshes_) {
        GLuint buffers[3] = {m.vbo, m.ibo, m.dynamicVbo};
        gl::DeleteBuffers(3, buffers);
        GLuint arrays[2] = {m.vao, m.dynamicVao};
        gl::DeleteVertexArrays(2, arrays);
    }
    for (auto& [key, t] : textures_) gl::DeleteTextures(1, &t.id);
    gl::DeleteTextures(1, &whiteTexture_);
    GLuint buffers[2] = {quadVbo_, particleVbo_};
    gl::DeleteBuffers(2, buffers);
    GLuint arrays[2] = {quadVao_, particleVao_};
    gl::DeleteVertexArrays(2, arrays);
    for (Program* p : {&mesh_, &background_, &particle_, &ui_}) gl::DeleteProgram(p->id);
}

// ------------------------------------------------------------------------------- caches

GlRenderer::GpuMesh* GlRenderer::gpuMesh(const std::shared_ptr<eng::Mesh>& mesh) {
    if (!mesh || mesh->triangles().empty() || mesh->vertexCount() == 0) return nullptr;
    GpuMesh& g = meshes_[mesh.get()];
    const bool fresh = g.mesh.lock() == mesh && g.vertexData == mesh->vertices().data() &&
                       g.vertexCount == mesh->vertices().size();
    if (fresh) return &g;
    if (!g.vao) {
        gl::GenVertexArrays(1, &g.vao);
        gl::GenBuffers(1, &g.vbo);
        gl::GenBuffers(1, &g.ibo);
    }
    g.mesh = mesh;
    g.vertexData = mesh->vertices().data();
    g.vertexCount = mesh->vertices().size();
    const auto& vs = mesh->vertices();
    std::vector<glm::vec3> computed;
    const std::vector<glm::vec3>* ns = &mesh->normals();
    if (ns->size() != vs.size()) {
        computed = eng::computeNormals(vs, mesh->triangles());
        ns = &computed;
    }
    const auto& uvs = mesh->uvs();
    std::vector<float> data;
    data.reserve(vs.size() * 8);
    for (std::size_t i = 0; i < vs.size(); ++i) {
        const glm::vec2 uv = i < uvs.size() ? uvs[i] : glm::vec2(0.0f);
        data.insert(data.end(),
                    {vs[i].x, vs[i].y, vs[i].z, (*ns)[i].x, (*ns)[i].y, (*ns)[i].z, uv.x, uv.y});
    }
    auto layout = [](GLuint vao, GLuint vbo, GLuint ibo) {
        gl::BindVertexArray(vao);
        gl::BindBuffer(GL_ARRAY_BUFFER, vbo);
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        const GLsizei stride = 8 * sizeof(float);
        gl::EnableVertexAttribArray(0);
        gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        gl::EnableVertexAttribArray(1);
        gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<void*>(3 * sizeof(float)));
        gl::EnableVertexAttribArray(2);
        gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<void*>(6 * sizeof(float)));
    };
    layout(g.vao, g.vbo, g.ibo);
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(),
                   GL_STATIC_DRAW);
    const auto& tris = mesh->triangles();
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(tris.size() * sizeof(std::uint32_t)),
                   tris.data(), GL_STATIC_DRAW);
    g.indexCount = GLsizei(tris.size());
    if (!g.dynamicVao) {
        gl::GenVertexArrays(1, &g.dynamicVao);
        gl::GenBuffers(1, &g.dynamicVbo);
    }
    layout(g.dynamicVao, g.dynamicVbo, g.ibo);
    gl::BindVertexArray(0);
    return &g;
}

GLuint GlRenderer::gpuTexture(const std::shared_ptr<eng::Texture>& texture) {
    if (!texture) return whiteTexture_;
    GpuTexture& g = textures_[texture.get()];
    if (g.id && g.texture.lock() == texture && g.revision == texture->revision()) return g.id;
    if (!g.id) gl::GenTextures(1, &g.id);
    g.texture = texture;
    g.revision = texture->revision();
    gl::BindTexture(GL_TEXTURE_2D, g.id);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows run bottom-up in the model, as GL takes them.
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, texture->pixels().data());
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return g.id;
}

std::shared_ptr<eng::Texture> GlRenderer::materialTexture(eng::Runtime& runtime,
                                                          const eng::Material& m) {
    if (m.mainTexture) return m.mainTexture;
    if (m.texture.empty()) return nullptr;
    if (auto it = texturePaths_.find(m.texture); it != texturePaths_.end()) {
        if (auto t = it->second.lock()) return t;
    }
    if (std::find(missingTextures_.begin(), missingTextures_.end(), m.texture) !=
        missingTextures_.end()) {
        return nullptr;
    }
    auto t = runtime.resources().load<eng::Texture>(m.texture);
    if (!t) {
        missingTextures_.push_back(m.texture);  // the resources logged why, once is enough
        return nullptr;
    }
    texturePaths_[m.texture] = t;
    return t;
}

void GlRenderer::forgetExpired() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.mesh.expired()) {
            GLuint buffers[3] = {it->second.vbo, it->second.ibo, it->second.dynamicVbo};
            gl::DeleteBuffers(3, buffers);
            GLuint arrays[2] = {it->second.vao, it->second.dynamicVao};
            gl::DeleteVertexArrays(2, arrays);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.texture.expired()) {
            gl::DeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// ------------------------------------------------------------------------------- the frame

void GlRenderer::render(eng::Runtime& runtime, glm::ivec2 framebuffer, const Viewport& viewport,
                        const KitOverlays* overlays, double seconds) {
    virtual_ = runtime.screenSize();
    scale_ = viewport.height > 0 ? float(viewport.height) / virtual_.y : 1.0f;
    const eng::Camera* camera = eng::Camera::main(runtime);
    const eng::Color background =
        camera ? camera->backgroundColor : eng::Color{0.99f, 0.78f, 0.88f, 1.0f};

    gl::Disable(GL_SCISSOR_TEST);
    gl::Viewport(0, 0, framebuffer.x, framebuffer.y);
    // The bars around the letter-box take a deep shade of the scene's colour.
    gl::ClearColor(background.r * 0.35f, background.g * 0.35f, background.b * 0.35f, 1.0f);
    gl::DepthMask(GL_TRUE);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl::Viewport(viewport.x, viewport.y, viewport.width, viewport.height);
    gl::Enable(GL_SCISSOR_TEST);
    gl::Scissor(viewport.x, viewport.y, viewport.width, viewport.height);

    drawBackground(background);
    if (camera) {
        const glm::mat4 view = camera->viewMatrix();
        const glm::mat4 proj = camera->projectionMatrix();
        drawMeshes(runtime, view, proj, camera->transform().position(), background);
        drawParticles(runtime, proj * view, camera->transform().rotation());
    }
    drawUi(runtime);
    if (overlays) drawOverlay(overlays->shapes(virtual_, seconds));

    gl::Disable(GL_SCISSOR_TEST);
    gl::BindVertexArray(0);
    texts_->endFrame();
    forgetExpired();
}

void GlRenderer::drawBackground(const eng::Color& color) {
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_CULL_FACE);
    gl::UseProgram(background_.id);
    gl::Uniform3f(background_.at("uColor"), color.r, color.g, color.b);
    gl::Uniform1f(background_.at("uAspect"), virtual_.x / virtual_.y);
    const float corners[16] = {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, 1, 1, 1};
    gl::BindVertexArray(quadVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    gl::BufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STREAM_DRAW);
    gl::DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void GlRenderer::drawMeshes(eng::Runtime& runtime, const glm::mat4& view, const glm::mat4& proj,
                            const glm::vec3& eye, const eng::Color& background) {
    // The first directional light leads; a scene without one gets a key light from above,
    // behind the viewer's left shoulder, so nothing is ever drawn flat.
    glm::vec3 lightDir = glm::normalize(glm::vec3(0.35f, -0.75f, 0.55f));
    glm::vec3 lightColor(1.0f, 0.97f, 0.93f);
    for (eng::Light* light : runtime.findObjectsOfType<eng::Light>()) {
        if (!light->isActiveAndEnabled() || light->type != eng::Light::Type::Directional) continue;
        lightDir = glm::normalize(light->transform().forward());
        lightColor = glm::vec3(light->color.r, light->color.g, light->color.b) * light->intensity;
        break;
    }
    const glm::vec3 bg(background.r, background.g, background.b);
    const glm::vec3 sky = glm::mix(glm::vec3(1.0f), bg, 0.35f);
    const glm::vec3 ground = glm::mix(glm::vec3(0.55f, 0.5f, 0.5f), bg, 0.3f) * 0.8f;

    struct Item {
        eng::Renderer* renderer;
        eng::Material* material;
        float distance;
    };
    std::vector<Item> opaque, blended;
    for (eng::Renderer* r : runtime.findObjectsOfType<eng::Renderer>()) {
        if (!r->isActiveAndEnabled() || r->sharedMaterials.empty()) continue;
        eng::Material* m = r->sharedMaterials.front().get();
        if (!m) continue;
        const float d = glm::length(r->bounds().center - eye);
        (m->color.a < 0.999f ? blended : opaque).push_back({r, m, d});
    }
    std::stable_sort(blended.begin(), blended.end(),
                     [](const Item& a, const Item& b) { return a.distance > b.distance; });

    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LESS);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    gl::UseProgram(mesh_.id);
    const glm::mat4 viewProj = proj * view;
    gl::UniformMatrix4fv(mesh_.at("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    uniform(mesh_.at("uLightDir"), lightDir);
    uniform(mesh_.at("uLightColor"), lightColor);
    uniform(mesh_.at("uSky"), sky);
    uniform(mesh_.at("uGround"), ground);
    uniform(mesh_.at("uEye"), eye);
    gl::Uniform1i(mesh_.at("uTex"), 0);
    gl::ActiveTexture(GL_TEXTURE0);

    auto draw = [&](const Item& item) {
        eng::Renderer& r = *item.renderer;
        const std::shared_ptr<eng::Mesh> mesh = r.drawnMesh();
        GpuMesh* g = gpuMesh(mesh);
        if (!g) return;
        GLuint vao = g->vao;
        if (auto* skinned = dynamic_cast<eng::SkinnedMeshRenderer*>(&r)) {
            const auto& w = skinned->blendShapeWeights;
            const bool shaped = mesh->blendShapeCount() > 0 &&
                                std::any_of(w.begin(), w.end(), [](float x) { return x != 0; });
            if (shaped) {
                const auto vs = mesh->bakeVertices(w);
                auto ns = mesh->bakeNormals(w);
                if (ns.size() != vs.size()) ns = eng::computeNormals(vs, mesh->triangles());
                const auto& uvs = mesh->uvs();
                std::vector<float> data;
                data.reserve(vs.size() * 8);
                for (std::size_t i = 0; i < vs.size(); ++i) {
                    const glm::vec2 uv = i < uvs.size() ? uvs[i] : glm::vec2(0.0f);
                    data.insert(data.end(),
                                {vs[i].x, vs[i].y, vs[i].z, ns[i].x, ns[i].y, ns[i].z, uv.x, uv.y});
                }
                gl::BindBuffer(GL_ARRAY_BUFFER, g->dynamicVbo);
                gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)),
                               data.data(), GL_STREAM_DRAW);
                vao = g->dynamicVao;
            }
        }
        const glm::mat4 model = r.transform().localToWorldMatrix();
        const glm::mat3 normalMat = glm::inverseTranspose(glm::mat3(model));
        // A mirrored object turns its triangles around.
        gl::FrontFace(glm::determinant(glm::mat3(model)) < 0 ? GL_CCW : GL_CW);
        gl::UniformMatrix4fv(mesh_.at("uModel"), 1, GL_FALSE, glm::value_ptr(model));
        gl::UniformMatrix3fv(mesh_.at("uNormalMat"), 1, GL_FALSE, glm::value_ptr(normalMat));
        const eng::Material& m = *item.material;
        uniform(mesh_.at("uColor"), m.color);
        gl::Uniform1i(mesh_.at("uMode"), modeOf(m.shader));
        gl::Uniform1f(mesh_.at("uGloss"), m.glossiness);
        gl::Uniform1f(mesh_.at("uSmooth"), m.smoothness);
        gl::BindTexture(GL_TEXTURE_2D, gpuTexture(materialTexture(runtime, m)));
        gl::BindVertexArray(vao);
        gl::DrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
    };

    gl::Disable(GL_BLEND);
    gl::DepthMask(GL_TRUE);
    for (const Item& item : opaque) draw(item);
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // See-through surfaces test depth but do not write it, so the ones behind still show.
    gl::DepthMask(GL_FALSE);
    for (const Item& item : blended) draw(item);
    gl::DepthMask(GL_TRUE);
    gl::FrontFace(GL_CW);
}

void GlRenderer::drawParticles(eng::Runtime& runtime, const glm::mat4& viewProj,
                               const glm::quat& facing) {
    const glm::vec3 right = facing * glm::vec3(1, 0, 0);
    const glm::vec3 up = facing * glm::vec3(0, 1, 0);
    std::vector<float> data;
    for (eng::ParticleSystem* ps : runtime.findObjectsOfType<eng::ParticleSystem>()) {
        if (!ps->isActiveAndEnabled()) continue;
        for (const eng::Particle& p : ps->particles()) {
            const glm::vec3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
            const glm::vec3 corners[4] = {p.position - r - u, p.position + r - u,
                                          p.position + r + u, p.position - r + u};
            const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int i : {0, 1, 2, 0, 2, 3}) {
                data.insert(data.end(), {corners[i].x, corners[i].y, corners[i].z, uvs[i].x,
                                         uvs[i].y, p.color.r, p.color.g, p.color.b, p.color.a});
            }
        }
    }
    if (data.empty()) return;
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthMask(GL_FALSE);
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::UseProgram(particle_.id);
    gl::UniformMatrix4fv(particle_.at("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    gl::BindVertexArray(particleVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(),
                   GL_STREAM_DRAW);
    gl::DrawArrays(GL_TRIANGLES, 0, GLsizei(data.size() / 9));
    gl::DepthMask(GL_TRUE);
}

// ------------------------------------------------------------------------------- UI

void GlRenderer::drawQuad(const Quad& q) {
    const eng::Rect& r = q.rect;
    const float corners[16] = {r.min.x,   r.min.y,   q.uvMin.x, q.uvMin.y, r.max.x,   r.min.y,
                               q.uvMax.x, q.uvMin.y, r.min.x,   r.max.y,   q.uvMin.x, q.uvMax.y,
                               r.max.x,   r.max.y,   q.uvMax.x, q.uvMax.y};
    const eng::Rect& s = q.shape.size().x > 0 || q.shape.size().y > 0 ? q.shape : q.rect;
    uniform(ui_.at("uColor"), q.color);
    uniform(ui_.at("uColor2"), q.color2);
    gl::Uniform4f(ui_.at("uShape"), s.min.x, s.min.y, s.max.x, s.max.y);
    gl::Uniform1f(ui_.at("uRadius"), q.radius);
    gl::Uniform1i(ui_.at("uRadial"), q.radial);
    gl::Uniform1f(ui_.at("uFill"), q.fill);
    gl::BindTexture(GL_TEXTURE_2D, q.texture ? q.texture : whiteTexture_);
    gl::BufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STREAM_DRAW);
    gl::DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void GlRenderer::drawText(const std::string& text, const eng::Rect& rect, int fontSize,
                          int alignment, const eng::Color& color, bool bold) {
    const int column = alignment % 3, line = alignment / 3;  // upper-left first, row by row
    const TextCache::Align align = column == 0   ? TextCache::Align::Left
                                   : column == 1 ? TextCache::Align::Center
                                                 : TextCache::Align::Right;
    const int pixels = std::max(1, int(std::lround(float(fontSize) * scale_)));
    const int wrap = std::max(1, int(std::lround(rect.size().x * scale_)));
    const TextCache::Entry* e = texts_->get(text, pixels, wrap, align, bold);
    if (!e) return;
    const glm::vec2 size = glm::vec2(float(e->width), float(e->height)) / scale_;
    float x = column == 0   ? rect.min.x
              : column == 1 ? rect.center().x - size.x / 2
                            : rect.max.x - size.x;
    float y = line == 0   ? rect.max.y - size.y
              : line == 1 ? rect.center().y - size.y / 2
                          : rect.min.y;
    // Whole output pixels keep the glyphs crisp.
    x = std::round(x * scale_) / scale_;
    y = std::round(y * scale_) / scale_;
    Quad q;
    q.rect = {{x, y}, {x + size.x, y + size.y}};
    q.uvMin = {0, 1};  // the surface's rows run top-down
    q.uvMax = {1, 0};
    q.color = color;
    q.texture = e->texture;
    drawQuad(q);
    gl::UseProgram(ui_.id);
}

void GlRenderer::drawUi(eng::Runtime& runtime) {
    std::vector<eng::Canvas*> canvases;
    for (eng::Canvas* c : runtime.findObjectsOfType<eng::Canvas>()) {
        if (c->isActiveAndEnabled()) canvases.push_back(c);
    }
    // The same order the UI module hit-tests in, so what is drawn on top takes the touch.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const eng::Canvas* a, const eng::Canvas* b) {
                         return a->sortingOrder < b->sortingOrder;
                     });
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::UseProgram(ui_.id);
    gl::Uniform2f(ui_.at("uScreen"), virtual_.x, virtual_.y);
    gl::Uniform1f(ui_.at("uPx"), 1.0f / scale_);
    gl::Uniform1i(ui_.at("uTex"), 0);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindVertexArray(quadVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    for (eng::Canvas* c : canvases) drawUiObject(c->gameObject());
    drawOpenDropdowns(runtime);
}

void GlRenderer::drawUiObject(eng::GameObject& object) {
    if (!object.activeInHierarchy()) return;
    const eng::UIRect* rectComponent = object.getComponent<eng::UIRect>();
    const eng::Rect rect =
        rectComponent ? rectComponent->screenRect() : eng::Rect{{0, 0}, virtual_};
    // A button or drop-down tints the graphic on its own object: pressed, disabled or normal.
    eng::Color tint{1, 1, 1, 1};
    const eng::Dropdown* dropdown = nullptr;
    for (const eng::Selectable* s : object.getComponents<eng::Selectable>()) {
        if (!s->enabled()) continue;
        tint = s->tint();
        dropdown = dynamic_cast<const eng::Dropdown*>(s);
        break;
    }
    if (const eng::Image* image = object.getComponent<eng::Image>();
        image && image->enabled() && rectComponent) {
        Quad q;
        q.rect = rect;
        q.color = times(image->color, tint);
        const std::shared_ptr<eng::Sprite>& sprite = image->sprite;
        if (sprite) {
            q.texture = gpuTexture(sprite);
            if (image->preserveAspect && sprite->height() > 0 && rect.size().y > 0) {
                const float want = float(sprite->width()) / float(sprite->height());
                const glm::vec2 size = rect.size();
                const glm::vec2 fit = size.x / size.y > want ? glm::vec2(size.y * want, size.y)
                                                             : glm::vec2(size.x, size.x / want);
                q.rect = {rect.center() - fit / 2.0f, rect.center() + fit / 2.0f};
            }
        }
        const float fill = image->fillAmount();
        if (image->imageType == eng::Image::Type::Filled) {
            q.shape = q.rect;
            const glm::vec2 size = q.rect.size();
            switch (image->fillMethod) {
                case eng::Image::FillMethod::Horizontal:
                    q.rect.max.x = q.rect.min.x + size.x * fill;
                    q.uvMax.x = fill;
                    break;
                case eng::Image::FillMethod::Vertical:
                    q.rect.max.y = q.rect.min.y + size.y * fill;
                    q.uvMax.y = fill;
                    break;
                case eng::Image::FillMethod::Radial:
                    q.radial = image->fillClockwise ? 1 : 2;
                    q.fill = fill;
                    break;
            }
            if (fill > 0.0f) drawQuad(q);
        } else if (image->imageType == eng::Image::Type::Sliced && sprite &&
                   glm::length(sprite->border) > 0.0f) {
            // Nine slices: the border keeps its pixels, the middle stretches.
            const glm::vec4 b = sprite->border;
            const glm::vec2 tex(float(sprite->width()), float(sprite->height()));
            const float sx = std::min(1.0f, rect.size().x / std::max(1.0f, b.x + b.z));
            const float sy = std::min(1.0f, rect.size().y / std::max(1.0f, b.y + b.w));
            const float xs[4] = {rect.min.x, rect.min.x + b.x * sx, rect.max.x - b.z * sx,
                                 rect.max.x};
            const float ys[4] = {rect.min.y, rect.min.y + b.y * sy, rect.max.y - b.w * sy,
                                 rect.max.y};
            const float us[4] = {0, b.x / tex.x, 1 - b.z / tex.x, 1};
            const float vs[4] = {0, b.y / tex.y, 1 - b.w / tex.y, 1};
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) {
                    Quad s = q;
                    s.rect = {{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}};
                    s.uvMin = {us[i], vs[j]};
                    s.uvMax = {us[i + 1], vs[j + 1]};
                    drawQuad(s);
                }
            }
        } else {
            drawQuad(q);
        }
    }
    if (const eng::Text* text = object.getComponent<eng::Text>();
        text && text->enabled() && rectComponent) {
        const bool bold = text->font.find("Bold") != std::string::npos ||
                          text->font.find("bold") != std::string::npos;
        drawText(text->text, rect, text->fontSize, int(text->alignment), times(text->color, tint),
                 bold);
    }
    if (dropdown && rectComponent && !dropdown->options.empty()) {
        bool hasLabel = false;
        for (eng::Transform* child : object.transform().children()) {
            hasLabel = hasLabel || child->gameObject().getComponent<eng::Text>() != nullptr;
        }
        if (!hasLabel) {
            const int value = dropdown->value();
            const eng::Rect inset{{rect.min.x + rect.size().y * 0.3f, rect.min.y}, rect.max};
            drawText(dropdown->options[std::size_t(value)] + "  \u25be", inset,
                     int(rect.size().y * 0.42f), int(eng::Text::Alignment::MiddleLeft),
                     {0.3f, 0.2f, 0.35f, 1.0f}, false);
        }
    }
    for (eng::Transform* child : object.transform().children()) {
        // A canvas inside another is drawn in its own turn, by its sorting order.
        if (child->gameObject().getComponent<eng::Canvas>()) continue;
        drawUiObject(child->gameObject());
    }
}

void GlRenderer::drawOpenDropdowns(eng::Runtime& runtime) {
    for (eng::Dropdown* d : runtime.findObjectsOfType<eng::Dropdown>()) {
        if (!d->isActiveAndEnabled() || !d->expanded()) continue;
        for (int i = 0; i < int(d->options.size()); ++i) {
            const eng::Rect row = d->optionRect(i);
            Quad q;
            q.rect = row;
            const bool chosen = i == d->value();
            q.color =
                chosen ? eng::Color{1.0f, 0.86f, 0.93f, 1.0f} : eng::Color{1.0f, 1.0f, 1.0f, 0.97f};
            drawQuad(q);
            const eng::Rect inset{{row.min.x + row.size().y * 0.3f, row.min.y}, row.max};
            drawText(d->options[std::size_t(i)], inset, int(row.size().y * 0.42f),
                     int(eng::Text::Alignment::MiddleLeft), {0.3f, 0.2f, 0.35f, 1.0f}, chosen);
        }
    }
}

void GlRenderer::drawOverlay(const std::vector<OverlayShape>& shapes) {
    if (shapes.empty()) return;
    gl::UseProgram(ui_.id);
    gl::BindVertexArray(quadVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    for (const OverlayShape& s : shapes) {
        if (s.kind == OverlayShape::Kind::Text) {
            drawText(s.text, s.rect, s.fontSize, int(eng::Text::Alignment::MiddleCenter), s.color,
                     s.bold);
            continue;
        }
        // A soft shadow under cards and buttons lifts them off the game.
        if (s.radius > 0.0f && s.color.a >= 0.99f) {
            Quad shadow;
            const float drop = std::max(4.0f, s.rect.size().y * 0.03f);
            shadow.rect = {s.rect.min - glm::vec2(0, drop), s.rect.max - glm::vec2(0, drop)};
            shadow.color = {0.2f, 0.05f, 0.2f, 0.18f};
            shadow.radius = s.radius;
            drawQuad(shadow);
        }
        Quad q;
        q.rect = s.rect;
        q.color = s.color;
        q.color2 = s.color2;
        q.radius = s.radius;
        drawQuad(q);
    }
}

}  // namespace player::platform
