#include "player/Registration.h"

#include "engine/anim/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/core/Reflect.h"
#include "engine/data/FileSceneProvider.h"
#include "engine/physics/Physics.h"
#include "engine/render/RegisterRender.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UI.h"
#include "game/registerGame.h"
#include "kits/RegisterKits.h"
#include "player/ExampleScripts.h"

namespace player {

void registerAll(eng::TypeRegistry& types) {
    // Engine modules first, then kits, then the game: a type's base must be known before it.
    eng::registerPhysics(types);
    eng::registerRender(types);
    eng::registerAudio(types);
    eng::registerUi(types);  // UI images refer to the render layer's sprites
    eng::registerTweens(types);
    eng::registerAnimation(types);
    kits::registerKits(types);
    game::registerGame(types);
    registerExampleScripts(types);
}

void addAssetLoaders(eng::data::FileSceneProvider& provider) {
    eng::addRenderAssetLoaders(provider);
    eng::addAudioAssetLoaders(provider);
    eng::addAnimationAssetLoaders(provider);
    game::addGameAssetLoaders(provider);
}

}  // namespace player
