// The one place the executable learns every type it can build from files: each module's
// registration function is called from here, in dependency order.
#pragma once

namespace eng {
class TypeRegistry;
}
namespace eng::data {
class FileSceneProvider;
}

namespace player {

/// Registers the types of every module the `slime` executable links (engine, kits, game).
void registerAll(eng::TypeRegistry& types);

/// Teaches a scene provider every asset type the modules describe in files.
void addAssetLoaders(eng::data::FileSceneProvider& provider);

}  // namespace player
