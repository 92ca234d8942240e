// The 3D passes of the desktop renderer: the render model's draw list (opaque draws batched into
// one instanced draw per mesh range and material, then see-through ones and layers back to
// front), lit, small objects with simplified triangles, and particles as camera-facing billboards.
#include <meshoptimizer.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/EnabledList.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "player/platform/sdl/GlRenderer.h"
#include "player/platform/sdl/GlShaders.h"

namespace player::platform {

using shaders::uniform;

namespace {

// Simplified meshes stand in for small objects only where nobody can tell: their silhouette
// strays less than this many output pixels from the original's.
constexpr float kMaxPixelError = 0.5f;
// Objects whose bounds reach further across the picture than this are drawn as they are, and
// never pay for simplifying.
constexpr float kSimplifyBelowPixels = 96.0f;
// Ranges of fewer triangles are cheap enough as they are.
constexpr std::uint32_t kSimplifyMinIndices = 3 * 48;
constexpr std::uint32_t kLevelMinIndices = 3 * 12;
constexpr int kMaxLevels = 8;
// Triangles sent between flushes: enough that a flush (where the rasteriser reloads every tile)
// is worth the overlap it buys.
constexpr std::int64_t kFlushTriangles = 8000;

/// True when `renderer` draws layers over `mesh`: a layer must meet its base's depth exactly.
bool drawsLayers(const eng::Renderer& renderer, const eng::Mesh& mesh) {
    return renderer.sharedMaterials.size() > std::size_t(mesh.subMeshCount());
}

/// The shader hint as the index of its mesh program.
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

void GlRenderer::drawMeshes(eng::Runtime& runtime, const glm::mat4& view, const glm::mat4& proj,
                            const glm::vec3& eye, const eng::Color& background) {
    // The first directional light in scene order leads; a scene without one gets a key light
    // from above, behind the viewer's left shoulder, so nothing is ever drawn flat.
    glm::vec3 lightDir = glm::normalize(glm::vec3(0.35f, -0.75f, 0.55f));
    glm::vec3 lightColor(1.0f, 0.97f, 0.93f);
    const eng::Light* key = nullptr;
    for (const eng::Light* light : eng::EnabledList<eng::Light>::of(runtime).items()) {
        if (light->type != eng::Light::Type::Directional) continue;
        if (!key || eng::comesBefore(*light, *key)) key = light;
    }
    if (key) {
        lightDir = glm::normalize(key->transform().forward());
        lightColor = glm::vec3(key->color.r, key->color.g, key->color.b) * key->intensity;
    }
    const glm::vec3 bg(background.r, background.g, background.b);
    const glm::vec3 sky = glm::mix(glm::vec3(1.0f), bg, 0.35f);
    const glm::vec3 ground = glm::mix(glm::vec3(0.55f, 0.5f, 0.5f), bg, 0.3f) * 0.8f;

    drawList_.rebuild(runtime, eye);
    const eng::DrawList& list = drawList_;
    // Output pixels per world unit at a distance of one, for the error of simplified meshes.
    const float pixelsAtOne = proj[1][1] * 0.5f * virtual_.y * scale_;

    // Opaque draws of one mesh range, material and winding become one batch, in the order of
    // their first draw (the list's order, so a frame is drawn the same way every run).
    batches_.clear();
    batchIndex_.clear();
    batchOfItem_.clear();
    for (const eng::DrawItem& item : list.opaque) {
        GpuMesh* g = gpuMesh(item.mesh);
        if (!g) {
            batchOfItem_.push_back(-1);
            continue;
        }
        const Level range = detailFor(*g, item, pixelsAtOne);
        const bool mirrored = glm::determinant(glm::mat3(item.model)) < 0;
        const BatchKey key{g, item.material, range.start, range.count, mirrored};
        const auto [at, fresh] = batchIndex_.try_emplace(key, int(batches_.size()));
        if (fresh) batches_.push_back({g, item.material, range.start, range.count, mirrored});
        ++batches_[std::size_t(at->second)].instances;
        batchOfItem_.push_back(at->second);
    }
    int next = 0;
    for (Batch& b : batches_) {
        b.first = next;
        next += b.instances;
        b.instances = 0;  // counts again as the instances are placed
    }
    instances_.resize(std::size_t(next));
    for (std::size_t i = 0; i < list.opaque.size(); ++i) {
        if (batchOfItem_[i] < 0) continue;
        Batch& b = batches_[std::size_t(batchOfItem_[i])];
        const glm::mat4& model = list.opaque[i].model;
        instances_[std::size_t(b.first + b.instances++)] = {
            model, glm::inverseTranspose(glm::mat3(model))};
    }
    const std::size_t opaqueBatches = batches_.size();
    // See-through draws and layers keep their order, far to near: one batch each.
    for (const eng::DrawItem& item : list.blended) {
        GpuMesh* g = gpuMesh(item.mesh);
        if (!g) continue;
        const Level range = detailFor(*g, item, pixelsAtOne);
        batches_.push_back({g, item.material, range.start, range.count,
                            glm::determinant(glm::mat3(item.model)) < 0, item.layer, next++, 1});
        instances_.push_back({item.model, glm::inverseTranspose(glm::mat3(item.model))});
    }
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances_.size() * sizeof(Instance)),
                   instances_.data(), GL_STREAM_DRAW);

    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LESS);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    const glm::mat4 viewProj = proj * view;
    for (Program& p : mesh_) {
        gl::UseProgram(p.id);
        gl::UniformMatrix4fv(p.at("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        uniform(p.at("uLightDir"), lightDir);
        uniform(p.at("uLightColor"), lightColor);
        uniform(p.at("uSky"), sky);
        uniform(p.at("uGround"), ground);
        uniform(p.at("uEye"), eye);
        gl::Uniform1i(p.at("uTex"), 0);
    }
    gl::ActiveTexture(GL_TEXTURE0);

    gl::Disable(GL_BLEND);
    gl::DepthMask(GL_TRUE);
    // A software rasteriser starts on what was sent at a flush while this thread goes on
    // sending the rest; a GPU driver takes a flush as a hand-over it makes anyway.
    std::int64_t flushedAt = 0;
    const auto flushNowAndThen = [&] {
        if (stats_.triangles - flushedAt < kFlushTriangles) return;
        gl::Flush();
        flushedAt = stats_.triangles;
    };
    for (std::size_t i = 0; i < opaqueBatches; ++i) {
        drawBatch(runtime, batches_[i]);
        flushNowAndThen();
    }
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // See-through surfaces test depth but do not write it, so the ones behind still show.
    gl::DepthMask(GL_FALSE);
    for (std::size_t i = opaqueBatches; i < batches_.size(); ++i) {
        drawBatch(runtime, batches_[i]);
        flushNowAndThen();
    }
    gl::DepthMask(GL_TRUE);
    gl::DepthFunc(GL_LESS);
    gl::FrontFace(GL_CW);
    // The storage stays for the next frame; the meshes and pointers of this one do not.
    drawList_.opaque.clear();
    drawList_.blended.clear();
    batches_.clear();
    batchIndex_.clear();
    instances_.clear();
}

void GlRenderer::drawBatch(eng::Runtime& runtime, const Batch& b) {
    const eng::Material& m = *b.material;
    Program& p = mesh_[modeOf(m.shader())];
    gl::UseProgram(p.id);
    uniform(p.at("uColor"), m.color());
    gl::Uniform1f(p.at("uGloss"), m.glossiness());
    gl::Uniform1f(p.at("uSmooth"), m.smoothness());
    gl::BindTexture(GL_TEXTURE_2D, gpuTexture(materialTexture(runtime, m)));
    // A mirrored object turns its triangles around.
    gl::FrontFace(b.mirrored ? GL_CCW : GL_CW);
    // A layer lies on the surface its base drew: equal depth must pass.
    gl::DepthFunc(b.layer ? GL_LEQUAL : GL_LESS);
    gl::BindVertexArray(b.mesh->vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const std::size_t base = std::size_t(b.first) * sizeof(Instance);
    constexpr auto stride = GLsizei(sizeof(Instance));
    for (GLuint c = 0; c < 4; ++c) {
        gl::VertexAttribPointer(
            3 + c, 4, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<void*>(base + offsetof(Instance, model) + c * sizeof(glm::vec4)));
    }
    for (GLuint c = 0; c < 3; ++c) {
        gl::VertexAttribPointer(
            7 + c, 3, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<void*>(base + offsetof(Instance, normal) + c * sizeof(glm::vec3)));
    }
    gl::DrawElementsInstanced(GL_TRIANGLES, GLsizei(b.count), GL_UNSIGNED_INT,
                              reinterpret_cast<void*>(std::size_t(b.start) * sizeof(std::uint32_t)),
                              b.instances);
    ++stats_.draws;
    stats_.instances += b.instances;
    stats_.triangles += std::int64_t(b.count / 3) * b.instances;
}

void GlRenderer::drawParticles(eng::Runtime& runtime, const glm::mat4& viewProj,
                               const glm::quat& facing) {
    const glm::vec3 right = facing * glm::vec3(1, 0, 0);
    const glm::vec3 up = facing * glm::vec3(0, 1, 0);
    std::vector<float> data;
    for (const eng::ParticleSystem* ps :
         eng::EnabledList<eng::ParticleSystem>::of(runtime).items()) {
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

// ------------------------------------------------------------------------------- detail

std::size_t GlRenderer::BatchKeyHash::operator()(const BatchKey& k) const {
    std::size_t h = std::hash<const void*>()(k.mesh);
    const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(std::hash<const void*>()(k.material));
    const std::uint64_t range = (std::uint64_t(k.start) << 32) ^ k.count;
    mix(std::size_t(range));
    // A 32-bit build (the page's) would keep only the count.
    if constexpr (sizeof(std::size_t) < sizeof(range)) mix(std::size_t(range >> 32));
    mix(k.mirrored ? 1 : 0);
    return h;
}

GlRenderer::Level GlRenderer::detailFor(GpuMesh& g, const eng::DrawItem& item, float pixelsAtOne) {
    const Level own{item.indexStart, item.indexCount, 0.0f};
    // A mesh edited in play changes again before its levels would pay; layers and the bases
    // under them must cover the very same pixels at the very same depth.
    if (!simplification_ || g.changes || item.indexCount < kSimplifyMinIndices || item.layer ||
        !item.renderer || drawsLayers(*item.renderer, *item.mesh)) {
        return own;
    }
    const glm::mat3 m(item.model);
    const float scale = std::max({glm::length(m[0]), glm::length(m[1]), glm::length(m[2])});
    const float radius = glm::length(item.mesh->bounds().extents) * scale;
    // The nearest the object comes to the eye: its error is largest there.
    const float depth = item.distance - radius;
    if (!(depth > 0.0f) || !(scale > 0.0f)) return own;
    const float pixelsPerUnit = pixelsAtOne / depth;
    if (!(radius * pixelsPerUnit < kSimplifyBelowPixels)) return own;
    const Detail& detail = simplify(g, *item.mesh, item.indexStart, item.indexCount);
    Level best = own;
    for (const Level& level : detail.levels) {
        if (!(level.error * scale * pixelsPerUnit <= kMaxPixelError)) break;  // coarser err more
        best = level;
    }
    if (best.count != own.count) ++stats_.simplified;
    return best;
}

const GlRenderer::Detail& GlRenderer::simplify(GpuMesh& g, const eng::Mesh& mesh,
                                               std::uint32_t start, std::uint32_t count) {
    for (const Detail& d : g.details) {
        if (d.start == start && d.count == count) return d;
    }
    Detail detail{start, count, {}};
    const std::vector<std::uint32_t>& triangles = mesh.triangles();
    const float* positions = &mesh.vertices().front().x;
    const auto vertices = std::size_t(mesh.vertexCount());
    // The library measures its error relative to the mesh's extent.
    const float extent = meshopt_simplifyScale(positions, vertices, sizeof(glm::vec3));
    std::vector<std::uint32_t> out(count);
    std::size_t target = count, last = count;
    for (int i = 0; i < kMaxLevels; ++i) {
        target = target * 7 / 30 * 3;  // 70 % of the triangles: steps fine enough to pick from
        if (target < kLevelMinIndices) break;
        float error = 0.0f;
        // From the original each time, so each level's error is its own, not a sum of steps.
        const std::size_t n =
            meshopt_simplify(out.data(), triangles.data() + start, count, positions, vertices,
                             sizeof(glm::vec3), target, 1.0f, 0, &error);
        if (n == 0 || n * 10 > last * 9) break;  // less than 10 % fewer: nothing left to take
        detail.levels.push_back({std::uint32_t(triangles.size() + g.simplified.size()),
                                 std::uint32_t(n), error * extent});
        g.simplified.insert(g.simplified.end(), out.begin(), out.begin() + std::ptrdiff_t(n));
        last = n;
    }
    if (!detail.levels.empty()) {
        // The levels live after the triangles in the same index buffer, so one vertex array
        // serves every level. The element buffer is the vertex array's own binding.
        const auto own = GLsizeiptr(triangles.size() * sizeof(std::uint32_t));
        const auto added = GLsizeiptr(g.simplified.size() * sizeof(std::uint32_t));
        gl::BindVertexArray(g.vao);
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, own + added, nullptr, GL_STATIC_DRAW);
        gl::BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, own, triangles.data());
        gl::BufferSubData(GL_ELEMENT_ARRAY_BUFFER, own, added, g.simplified.data());
        gl::BindVertexArray(0);
        ++stats_.indexUploads;
    }
    g.details.push_back(std::move(detail));
    return g.details.back();
}

}  // namespace player::platform
