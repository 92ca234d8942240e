// Registration of the render model's component and asset types, and the loaders that build
// the procedural assets (meshes, materials, textures, sprites) from descriptions.
#pragma once

namespace eng {
class TypeRegistry;
namespace data {
class FileSceneProvider;
}

/// Registers Mesh, Material, Texture, Sprite and the render components. Call once per
/// registry, before registerUi (UI images refer to sprites).
void registerRender(TypeRegistry& registry);

/// Teaches a provider the descriptions of "Mesh", "Material", "Texture" and "Sprite". The
/// types must be registered (registerRender).
void addRenderAssetLoaders(data::FileSceneProvider& provider);

}  // namespace eng
