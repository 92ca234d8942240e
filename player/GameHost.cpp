#include "player/GameHost.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioOutput.h"
#include "engine/objects/RenderMeshSource.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UI.h"
#include "kits/gestures/Gestures.h"
#include "player/Registration.h"

namespace player {

GameHost::GameHost(eng::TypeRegistry& types, const std::filesystem::path& assetsDir,
                   eng::AudioOutput* audioOutput)
    : provider_(types, assetsDir), physics_(std::make_unique<eng::Physics>()) {
    addAssetLoaders(provider_);
    if (!audioOutput) {
        silent_ = std::make_unique<eng::SilentAudioOutput>();
        audioOutput = silent_.get();
    }
    runtime_ = std::make_unique<eng::Runtime>(types);
    runtime_->setSceneProvider(&provider_);
    runtime_->resources().setProvider(&provider_);
    // Mesh colliders without a mesh of their own take the one the object draws.
    physics_->setMeshSource(eng::renderMeshSource());
    ui_ = std::make_unique<eng::UI>(*runtime_);
    gestures_ = std::make_unique<kits::gestures::Gestures>(*runtime_);
    tweens_ = std::make_unique<eng::Tweens>(*runtime_);
    audio_ = std::make_unique<eng::Audio>(*runtime_, *audioOutput);
    // Frame order: physics in the fixed steps, UI events before updates, then gestures (after
    // the UI, so a press the UI took is no gesture), tweens after routines, then audio
    // playback advances with the frame.
    runtime_->addModule(*physics_);
    runtime_->addModule(*ui_);
    runtime_->addModule(*gestures_);
    runtime_->addModule(*tweens_);
    runtime_->addModule(*audio_);
    kits_ = std::make_unique<kits::Kits>();
    kits_->attach(*runtime_);
}

GameHost::~GameHost() {
    runtime_->shutdown();
    kits_->detach();
    kits_.reset();
    runtime_->removeModule(*audio_);
    runtime_->removeModule(*tweens_);
    runtime_->removeModule(*gestures_);
    runtime_->removeModule(*ui_);
    runtime_->removeModule(*physics_);
    audio_.reset();
    tweens_.reset();
    gestures_.reset();
    ui_.reset();
    runtime_.reset();
    physics_.reset();
}

}  // namespace player
