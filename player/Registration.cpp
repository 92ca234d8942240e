#include "player/Registration.h"

#include "engine/core/Reflect.h"
#include "engine/data/FileSceneProvider.h"
#include "player/ExampleScripts.h"

namespace player {

void registerAll(eng::TypeRegistry& types) {
    // Engine modules first, then kits, then the game: a type's base must be known before it.
    // Each module adds its own registerXxx(types) line here as it lands.
    registerExampleScripts(types);
}

void addAssetLoaders(eng::data::FileSceneProvider& provider) {
    // No module describes assets in files yet; render and audio add their loaders here.
    (void)provider;
}

}  // namespace player
