/*
 * Draws a frame of the game through OpenGL and owns the GL objects this takes. The constructor
 * links the programs and lays out the shared buffers, and the destructor frees them, so both need
 * the context current. Each frame render() sets the letter-box and its scale, then paints back to
 * front: backdrop, meshes, particles, UI, overlays. The passes ask the caches for buffers and
 * textures, which are uploaded on first use and again when a revision has moved on. The caches
 * hold weak pointers, so they never keep a model alive, and a sweep at the end of the frame frees
 * what has expired.
 */
#include "player/platform/sdl/GlRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "player/platform/sdl/GlShaders.h"
#include "player/platform/sdl/KitOverlays.h"

namespace player::platform {

// ------------------------------------------------------------------------------- viewport

Viewport Viewport::fit(glm::ivec2 framebuffer, glm::vec2 virtualSize) {
    Viewport v;
    // An empty framebuffer or virtual screen gives the all-zero rect, which also avoids a division
    // by zero below. toVirtual() and render() both check for it.
    if (framebuffer.x <= 0 || framebuffer.y <= 0 || virtualSize.x <= 0 || virtualSize.y <= 0) {
        return v;
    }
    // The tighter direction sets the scale. A 1080x1920 screen in a 1920x1080 framebuffer gets
    // min(1.78, 0.5625) = 0.5625, so it becomes 608x1080 (607.5 rounds up) at x = 656, y = 0.
    const float scale =
        std::min(float(framebuffer.x) / virtualSize.x, float(framebuffer.y) / virtualSize.y);
    // At least one pixel each way, since toVirtual() takes a zero side for "no viewport".
    v.width = std::max(1, int(std::lround(virtualSize.x * scale)));
    v.height = std::max(1, int(std::lround(virtualSize.y * scale)));
    // Integer halves: an odd spare pixel goes to the right or top bar.
    v.x = (framebuffer.x - v.width) / 2;
    v.y = (framebuffer.y - v.height) / 2;
    return v;
}

// Turns y around first, then takes off the bar and scales back. With the 608x1080 rect at x = 656,
// the point (960, 270) is 810 from the bottom and comes out as (540, 1440).
glm::vec2 Viewport::toVirtual(glm::vec2 p, int framebufferHeight, glm::vec2 virtualSize) const {
    // Negative on both axes, so callers see it as outside the screen, like a point in the bars.
    if (width <= 0 || height <= 0) return glm::vec2(-1.0f);
    const float fromBottom = float(framebufferHeight) - p.y;
    return {(p.x - float(x)) * virtualSize.x / float(width),
            (fromBottom - float(y)) * virtualSize.y / float(height)};
}

// ------------------------------------------------------------------------------- set-up

GLint GlRenderer::Program::at(const char* name) {
    // Asks the driver once per name. A name the program lacks is remembered too, as -1, which the
    // glUniform calls silently ignore.
    if (auto it = uniforms.find(name); it != uniforms.end()) return it->second;
    const GLint location = gl::GetUniformLocation(id, name);
    uniforms.emplace(name, location);
    return location;
}

GlRenderer::GlRenderer() {
    // One source built three times. The index in mesh_ and the MODE number must agree with
    // modeOf(), which picks the program from a material's shader hint.
    mesh_[0].id = shaders::link(shaders::kMeshVs, shaders::kMeshFs, "mesh", "#define MODE 0\n");
    mesh_[1].id = shaders::link(shaders::kMeshVs, shaders::kMeshFs, "mesh", "#define MODE 1\n");
    mesh_[2].id = shaders::link(shaders::kMeshVs, shaders::kMeshFs, "mesh", "#define MODE 2\n");
    background_.id = shaders::link(shaders::kFullScreenVs, shaders::kBackgroundFs, "background");
    particle_.id = shaders::link(shaders::kParticleVs, shaders::kParticleFs, "particle");
    ui_.id = shaders::link(shaders::kUiVs, shaders::kUiFs, "ui");
    uiShaped_.id = shaders::link(shaders::kUiVs, shaders::kUiFs, "ui", "#define SHAPED\n");

    // One streaming buffer of four (x, y, u, v) corners serves the backdrop and every UI quad.
    gl::GenVertexArrays(1, &quadVao_);
    gl::GenBuffers(1, &quadVbo_);
    gl::BindVertexArray(quadVao_);
    // An attribute pointer remembers the buffer bound at the moment it is set, so the vertex array
    // and then its buffer must be bound before the pointers.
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
    // Position (3), uv (2) and colour (4), the order in which drawParticles() packs its floats; it
    // also divides by 9 to count vertices.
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
    // The default minifying filter wants mipmaps; without them the texture would be incomplete and
    // sample as black.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Only a name for now: drawMeshes() gives it storage each frame.
    gl::GenBuffers(1, &instanceVbo_);

    texts_ = std::make_unique<TextCache>();
}

GlRenderer::~GlRenderer() {
    texts_.reset();
    for (auto& [key, m] : meshes_) {
        GLuint buffers[2] = {m.vbo, m.ibo};
        gl::DeleteBuffers(2, buffers);
        gl::DeleteVertexArrays(1, &m.vao);
    }
    for (auto& [key, t] : textures_) gl::DeleteTextures(1, &t.id);
    gl::DeleteTextures(1, &whiteTexture_);
    GLuint buffers[3] = {quadVbo_, particleVbo_, instanceVbo_};
    gl::DeleteBuffers(3, buffers);
    GLuint arrays[2] = {quadVao_, particleVao_};
    gl::DeleteVertexArrays(2, arrays);
    for (Program* p :
         {&mesh_[0], &mesh_[1], &mesh_[2], &background_, &particle_, &ui_, &uiShaped_}) {
        gl::DeleteProgram(p->id);
    }
}

// ------------------------------------------------------------------------------- caches

GlRenderer::GpuMesh* GlRenderer::gpuMesh(const std::shared_ptr<const eng::Mesh>& mesh) {
    // Null tells the caller to skip the draw.
    if (!mesh || mesh->triangles().empty() || mesh->vertexCount() == 0) return nullptr;
    // A std::map keeps its entries in place as others are added, so the batches of a frame can
    // hold this pointer while more meshes are uploaded.
    GpuMesh& g = meshes_[mesh.get()];
    const bool same = g.mesh.lock() == mesh;  // not a new mesh at a freed one's address
    if (same && g.revision == mesh->revision()) return &g;
    if (!g.vao) {
        gl::GenVertexArrays(1, &g.vao);
        gl::GenBuffers(1, &g.vbo);
        gl::GenBuffers(1, &g.ibo);
        gl::BindVertexArray(g.vao);
        gl::BindBuffer(GL_ARRAY_BUFFER, g.vbo);
        // The index buffer binding belongs to the vertex array, so binding g.vao is enough later
        // to reach this buffer, here and in simplify().
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        const GLsizei stride = 8 * sizeof(float);
        gl::EnableVertexAttribArray(0);
        gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        gl::EnableVertexAttribArray(1);
        gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<void*>(3 * sizeof(float)));
        gl::EnableVertexAttribArray(2);
        gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<void*>(6 * sizeof(float)));
        // The model matrix (3..6) and normal matrix (7..9) come once per instance; each batch
        // points them at its own run of the frame's instance buffer.
        for (GLuint at = 3; at <= 9; ++at) {
            gl::EnableVertexAttribArray(at);
            gl::VertexAttribDivisor(at, 1);
        }
    }
    if (!same) {
        // A new mesh at an old address takes over the GL objects but none of the old state. The
        // vertex count of 0 cannot match below, so the buffer gets storage of the new size.
        g = GpuMesh{mesh, 0, 0, 0, false, g.vao, g.vbo, g.ibo, {}, {}};
    } else {
        g.changes = true;  // a mesh edited in play (a dent, a brush) is likely edited again
    }
    // Simplified levels follow the vertices they were made from.
    g.details.clear();
    // Old levels may still sit behind the triangles in the index buffer, but with no details left
    // no draw refers to them.
    g.simplified.clear();
    const auto& vs = mesh->vertices();
    std::vector<glm::vec3> computed;
    const std::vector<glm::vec3>* ns = &mesh->normals();
    // Normals that don't match the vertices one to one are worked out afresh. `computed` lives
    // outside the block because ns points into it during the loop.
    if (ns->size() != vs.size()) {
        computed = eng::computeNormals(vs, mesh->triangles());
        ns = &computed;
    }
    const auto& uvs = mesh->uvs();
    vertexScratch_.clear();
    vertexScratch_.reserve(vs.size() * 8);
    for (std::size_t i = 0; i < vs.size(); ++i) {
        const glm::vec2 uv = i < uvs.size() ? uvs[i] : glm::vec2(0.0f);
        vertexScratch_.insert(vertexScratch_.end(), {vs[i].x, vs[i].y, vs[i].z, (*ns)[i].x,
                                                     (*ns)[i].y, (*ns)[i].z, uv.x, uv.y});
    }
    gl::BindVertexArray(g.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, g.vbo);
    const auto bytes = GLsizeiptr(vertexScratch_.size() * sizeof(float));
    ++stats_.vertexUploads;
    // With an unchanged count the storage fits and is overwritten: 100 vertices are 800 floats,
    // 3200 bytes. Another count needs new storage.
    if (g.vertexCount == vs.size()) {
        gl::BufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertexScratch_.data());
    } else {
        gl::BufferData(GL_ARRAY_BUFFER, bytes, vertexScratch_.data(),
                       g.changes ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        g.vertexCount = vs.size();
    }
    // Moving vertices alone leaves the indices as they are, so such an edit sends only the vertex
    // buffer.
    if (g.topologyRevision != mesh->topologyRevision()) {
        const auto& tris = mesh->triangles();
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(tris.size() * sizeof(std::uint32_t)),
                       tris.data(), GL_STATIC_DRAW);
        g.topologyRevision = mesh->topologyRevision();
        ++stats_.indexUploads;
    }
    gl::BindVertexArray(0);
    g.revision = mesh->revision();
    return &g;
}

GLuint GlRenderer::gpuTexture(const std::shared_ptr<eng::Texture>& texture) {
    // White leaves the material's colour unchanged when multiplied in.
    if (!texture) return whiteTexture_;
    GpuTexture& g = textures_[texture.get()];
    // The id is 0 in a fresh entry. Comparing the locked pointer catches a new texture at a freed
    // one's address, even if the revisions happen to match.
    if (g.id && g.texture.lock() == texture && g.revision == texture->revision()) return g.id;
    if (!g.id) gl::GenTextures(1, &g.id);
    g.texture = texture;
    g.revision = texture->revision();
    // Only an upload binds the texture; a cache hit returns above without touching GL, so callers
    // bind the returned id themselves.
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

// The material's own texture comes first, then a live one already loaded from its path, then a
// load. Null means untextured, which gpuTexture() turns into the white pixel.
std::shared_ptr<eng::Texture> GlRenderer::materialTexture(eng::Runtime& runtime,
                                                          const eng::Material& m) {
    if (m.mainTexture()) return m.mainTexture();
    const std::string& path = m.texturePath();
    if (path.empty()) return nullptr;
    // The cache does not own the texture: once its last user lets go, the lock fails and the path
    // is loaded again.
    if (auto it = texturePaths_.find(path); it != texturePaths_.end()) {
        if (auto t = it->second.lock()) return t;
    }
    // A path that failed once is not tried again while this renderer lives.
    if (std::find(missingTextures_.begin(), missingTextures_.end(), path) !=
        missingTextures_.end()) {
        return nullptr;
    }
    auto t = runtime.resources().load<eng::Texture>(path);
    if (!t) {
        missingTextures_.push_back(path);  // the resources logged why, once is enough
        return nullptr;
    }
    texturePaths_[path] = t;
    return t;
}

// Deletes the GL objects of models that are gone. It frees GpuMesh entries, so it must not run
// while batches still point at them; render() calls it after the passes.
void GlRenderer::forgetExpired() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.mesh.expired()) {
            GLuint buffers[2] = {it->second.vbo, it->second.ibo};
            gl::DeleteBuffers(2, buffers);
            gl::DeleteVertexArrays(1, &it->second.vao);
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
    // Reset before the passes, because uploads and draws add to these counts as they happen.
    stats_ = {};
    virtual_ = runtime.screenSize();
    // Output pixels per virtual pixel, which drawMeshes() uses to judge simplified meshes: 1080
    // rows for a 1920-high screen give 0.5625.
    scale_ = viewport.height > 0 ? float(viewport.height) / virtual_.y : 1.0f;
    const eng::Camera* camera = eng::Camera::main(runtime);
    const eng::Color background =
        camera ? camera->backgroundColor : eng::Color{0.99f, 0.78f, 0.88f, 1.0f};

    // A clear obeys the scissor but not the viewport, so the scissor must be off for the bars to
    // be painted.
    gl::Disable(GL_SCISSOR_TEST);
    gl::Viewport(0, 0, framebuffer.x, framebuffer.y);
    // The bars around the letter-box take a deep shade of the scene's colour.
    gl::ClearColor(background.r * 0.35f, background.g * 0.35f, background.b * 0.35f, 1.0f);
    // With depth writes off, the clear would leave the old depths standing.
    gl::DepthMask(GL_TRUE);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl::Viewport(viewport.x, viewport.y, viewport.width, viewport.height);
    gl::Enable(GL_SCISSOR_TEST);
    gl::Scissor(viewport.x, viewport.y, viewport.width, viewport.height);

    drawBackground(background);
    // Without a camera the 3D passes are skipped, but the UI and overlays still draw over the
    // backdrop.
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
    // Turning the depth test off also stops depth writes, so the backdrop leaves the cleared depth
    // for the meshes.
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_CULL_FACE);
    gl::UseProgram(background_.id);
    gl::Uniform3f(background_.at("uColor"), color.r, color.g, color.b);
    gl::Uniform1f(background_.at("uAspect"), virtual_.x / virtual_.y);
    // x, y in clip space and u, v, in strip order: bottom left, bottom right, top left, top right.
    const float corners[16] = {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, 1, 1, 1};
    gl::BindVertexArray(quadVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    // Respecifying the whole buffer lets the driver hand out fresh storage instead of waiting for
    // draws that still read the old one.
    gl::BufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STREAM_DRAW);
    gl::DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

}  // namespace player::platform
