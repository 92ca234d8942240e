/*
 * Binds the render types to string names in two tables that meet in the asset names: the registry,
 * which maps names to members, and the scene provider, which maps the same four asset names to
 * functions building them from JSON. Field entries point straight at members, so reads and writes
 * through the registry go around the checking and cloning accessors, while read-only entries may
 * be computed on demand. Each loader passes its result through one shared adapter, so errors reach
 * the provider unchanged.
 */
#include "engine/render/RegisterRender.h"

#include "engine/core/Reflect.h"
#include "engine/data/FileSceneProvider.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace eng {

void registerRender(TypeRegistry& registry) {
    registry.addAsset<Mesh>("Mesh");
    registry.addAsset<Material>("Material");
    registry.addAsset<Texture>("Texture");
    registry.addAsset<Sprite, Texture>("Sprite");

    // The key is bound to the shared slot and not to mesh(), so reading it through the registry
    // never makes a private copy.
    registry.add<MeshFilter, Component>("MeshFilter").field("mesh", &MeshFilter::sharedMesh);

    auto renderer = registry.add<Renderer, Component>("Renderer");
    renderer.field("sharedMaterials", &Renderer::sharedMaterials);
    // What the renderer draws now (its own copies included), for dumps and expectations.
    renderer.readOnly("materialColors", [](const Renderer& r) {
        // An empty slot still contributes an entry, transparent black, so that index i in the list
        // is slot i: a red material followed by a null one gives two colours, not one.
        std::vector<Color> colors;
        for (const auto& m : r.sharedMaterials) colors.push_back(m ? m->color() : Color{0, 0, 0, 0});
        return colors;
    });
    registry.add<MeshRenderer, Renderer>("MeshRenderer");
    // Weights written here skip the range check of setBlendShapeWeight. The list may therefore be
    // longer or shorter than the mesh's shape count, which drawing allows for.
    registry.add<SkinnedMeshRenderer, Renderer>("SkinnedMeshRenderer")
        .field("sharedMesh", &SkinnedMeshRenderer::sharedMesh)
        .field("blendShapeWeights", &SkinnedMeshRenderer::blendShapeWeights);

    registry.add<Camera, Component>("Camera")
        .field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("depth", &Camera::depth);

    registry.add<Light, Component>("Light")
        .field("lightType", &Light::type)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range);

    auto particles = registry.add<ParticleSystem, Component>("ParticleSystem");
    particles.field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("loop", &ParticleSystem::loop)
        .field("duration", &ParticleSystem::duration)
        .field("rate", &ParticleSystem::rate)
        .field("burst", &ParticleSystem::burst)
        .field("lifetime", &ParticleSystem::lifetime)
        .field("speed", &ParticleSystem::speed)
        .field("startSize", &ParticleSystem::startSize)
        .field("startColor", &ParticleSystem::startColor)
        .field("gravity", &ParticleSystem::gravity)
        .field("coneAngle", &ParticleSystem::coneAngle)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("seed", &ParticleSystem::seed)
        .method("play", &ParticleSystem::play)
        .method("stop", &ParticleSystem::stop)
        .method("clear", &ParticleSystem::clear)
        .readOnly("playing", &ParticleSystem::isPlaying)
        .readOnly("particleCount",
                  [](const ParticleSystem& p) { return static_cast<int>(p.particles().size()); });
}

void addRenderAssetLoaders(data::FileSceneProvider& provider) {
    using Made = Result<std::shared_ptr<Asset>>;
    // A Result of a derived pointer is a different type from a Result of an Asset pointer, so it
    // has to be unpacked and wrapped again. Taking it by value lets the pointer be moved out. The
    // lambda captures nothing, so the loaders can keep copies of it after this function returns.
    auto lift = [](auto result) -> Made {
        if (!result) return Error{result.error()};
        return std::shared_ptr<Asset>(std::move(result.value()));
    };
    provider.addAssetLoader("Mesh", [lift](const nlohmann::json& d, const std::string& where) {
        return lift(meshFromDescription(d, where));
    });
    provider.addAssetLoader("Material", [lift](const nlohmann::json& d, const std::string& where) {
        return lift(materialFromDescription(d, where));
    });
    provider.addAssetLoader("Texture", [lift](const nlohmann::json& d, const std::string& where) {
        return lift(textureFromDescription(d, where, false));
    });
    // Sprites and textures share one builder; the last argument is the only difference between the
    // two loaders.
    provider.addAssetLoader("Sprite", [lift](const nlohmann::json& d, const std::string& where) {
        return lift(textureFromDescription(d, where, true));
    });
}

}  // namespace eng
