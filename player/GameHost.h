// GameHost: one playable game put together — the type registry, the asset folder, the runtime
// and every engine module in frame order. The script runner, screenshots and the window player
// all start from it, so they run the same game.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/core/Runtime.h"
#include "engine/data/FileSceneProvider.h"
#include "kits/Kits.h"

namespace eng {
class Physics;
class Tweens;
class Audio;
class AudioOutput;
class SilentAudioOutput;
class UI;
}  // namespace eng

namespace kits::gestures {
class Gestures;
}

namespace player {

class GameHost {
  public:
    /// `types` must already hold every type (registerAll) and outlive the host. A null
    /// `audioOutput` plays silently (tests, headless runs); otherwise it must outlive the host.
    GameHost(eng::TypeRegistry& types, const std::filesystem::path& assetsDir,
             eng::AudioOutput* audioOutput = nullptr);
    /// Unloads every object while the modules still listen, then takes the modules down.
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    eng::Runtime& runtime() { return *runtime_; }
    eng::data::FileSceneProvider& provider() { return provider_; }
    eng::Physics& physics() { return *physics_; }
    eng::Tweens& tweens() { return *tweens_; }
    eng::UI& ui() { return *ui_; }
    /// The touch gesture kit's module (fingers on scene objects).
    kits::gestures::Gestures& gestures() { return *gestures_; }
    /// The platform kits (ads, consent, haptics), simulated unless a front end says otherwise.
    kits::Kits& kits() { return *kits_; }

  private:
    eng::data::FileSceneProvider provider_;
    std::unique_ptr<eng::SilentAudioOutput> silent_;
    std::unique_ptr<eng::Physics> physics_;  // outlives the runtime, as it asks
    std::unique_ptr<eng::Runtime> runtime_;
    std::unique_ptr<eng::UI> ui_;
    std::unique_ptr<kits::gestures::Gestures> gestures_;
    std::unique_ptr<eng::Tweens> tweens_;
    std::unique_ptr<eng::Audio> audio_;
    std::unique_ptr<kits::Kits> kits_;
};

}  // namespace player
