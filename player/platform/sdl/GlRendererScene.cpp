// The 3D passes of the desktop renderer: the render model's draw list (opaque draws, then
// see-through ones and layers back to front), lit, and particles as camera-facing billboards.
#include <algorithm>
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

    auto draw = [&](const eng::DrawItem& item) {
        const GpuMesh* g = gpuMesh(item.mesh);
        if (!g) return;
        const glm::mat4& model = item.model;
        const glm::mat3 normalMat = glm::inverseTranspose(glm::mat3(model));
        // A mirrored object turns its triangles around.
        gl::FrontFace(glm::determinant(glm::mat3(model)) < 0 ? GL_CCW : GL_CW);
        gl::UniformMatrix4fv(mesh_.at("uModel"), 1, GL_FALSE, glm::value_ptr(model));
        gl::UniformMatrix3fv(mesh_.at("uNormalMat"), 1, GL_FALSE, glm::value_ptr(normalMat));
        const eng::Material& m = *item.material;
        uniform(mesh_.at("uColor"), m.color());
        gl::Uniform1i(mesh_.at("uMode"), modeOf(m.shader()));
        gl::Uniform1f(mesh_.at("uGloss"), m.glossiness());
        gl::Uniform1f(mesh_.at("uSmooth"), m.smoothness());
        gl::BindTexture(GL_TEXTURE_2D, gpuTexture(materialTexture(runtime, m)));
        // A layer lies on the surface its base drew: equal depth must pass.
        gl::DepthFunc(item.layer ? GL_LEQUAL : GL_LESS);
        gl::BindVertexArray(g->vao);
        gl::DrawElements(
            GL_TRIANGLES, GLsizei(item.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<void*>(std::size_t(item.indexStart) * sizeof(std::uint32_t)));
    };

    gl::Disable(GL_BLEND);
    gl::DepthMask(GL_TRUE);
    for (const eng::DrawItem& item : list.opaque) draw(item);
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // See-through surfaces test depth but do not write it, so the ones behind still show.
    gl::DepthMask(GL_FALSE);
    for (const eng::DrawItem& item : list.blended) draw(item);
    gl::DepthMask(GL_TRUE);
    gl::DepthFunc(GL_LESS);
    gl::FrontFace(GL_CW);
    // The storage stays for the next frame; the meshes and pointers of this one do not.
    drawList_.opaque.clear();
    drawList_.blended.clear();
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

}  // namespace player::platform
