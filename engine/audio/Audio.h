// The Audio module: advances every playing AudioSource by the frame's game time times its
// pitch (phase 6), stops clips that reach their end, and passes changes on to the output.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"

namespace eng {

namespace data {
class FileSceneProvider;
}

class Audio final : public RuntimeModule {
  public:
    /// Neither is owned; add the module with runtime.addModule(audio) and remove it before
    /// it goes away.
    Audio(Runtime& runtime, AudioOutput& output) : runtime_(runtime), output_(output) {}

    AudioOutput& output() const { return output_; }
    /// Scales every voice, 0..1 (the listener's volume).
    float masterVolume = 1.0f;

    void afterRoutines() override;

    // ---- for AudioSource ----
    void startSource(AudioSource& source);
    void stopSource(AudioSource& source);
    void pauseSource(AudioSource& source, bool paused);
    void oneShot(const AudioSource& source, std::shared_ptr<AudioClip> clip, float volumeScale);

  private:
    struct Shot {
        VoiceId voice;
        double remaining;  ///< seconds of clip left
        float pitch;
    };
    float volumeOf(const AudioSource& source) const;

    Runtime& runtime_;
    AudioOutput& output_;
    std::vector<Ref<AudioSource>> sources_;  ///< playing or paused
    std::vector<Shot> shots_;
};

/// Registers AudioClip and AudioSource. Call once per registry.
void registerAudio(TypeRegistry& registry);

/// Teaches a provider the description of "AudioClip". The type must be registered
/// (registerAudio).
void addAudioAssetLoaders(data::FileSceneProvider& provider);

}  // namespace eng
