// Where sounds go. A back end implements:
//   - startVoice: play a clip from an offset with a volume, pitch and loop flag; returns an id
//   - stopVoice, setPaused, setPitch, setVolume on a voice by id
// The game keeps time itself (the Audio module), so a back end only mixes. SilentAudioOutput
// is the back end of tests and the headless runner; the player has the SDL one.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "engine/audio/AudioClip.h"

namespace eng {

using VoiceId = std::uint32_t;

struct VoiceSettings {
    float volume = 1.0f;  ///< 0..1
    float pitch = 1.0f;   ///< playback speed; 2 plays an octave up in half the time
    bool loop = false;
    float offset = 0.0f;  ///< seconds into the clip to start at
};

class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    /// Starts a voice; the output keeps the clip alive while it plays. 0 means none started.
    virtual VoiceId startVoice(std::shared_ptr<const AudioClip> clip,
                               const VoiceSettings& settings) = 0;
    virtual void stopVoice(VoiceId voice) = 0;
    virtual void setPaused(VoiceId voice, bool paused) = 0;
    virtual void setPitch(VoiceId voice, float pitch) = 0;
    virtual void setVolume(VoiceId voice, float volume) = 0;
};

/// Plays nothing, but keeps what a real output would hold, so tests can look at it.
class SilentAudioOutput final : public AudioOutput {
  public:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        VoiceSettings settings;
        bool paused = false;
    };

    VoiceId startVoice(std::shared_ptr<const AudioClip> clip,
                       const VoiceSettings& settings) override;
    void stopVoice(VoiceId voice) override { voices_.erase(voice); }
    void setPaused(VoiceId voice, bool paused) override;
    void setPitch(VoiceId voice, float pitch) override;
    void setVolume(VoiceId voice, float volume) override;

    /// Voices started and not yet stopped, by id.
    const std::map<VoiceId, Voice>& voices() const { return voices_; }
    /// Voices started so far, stopped ones included.
    int started() const { return started_; }

  private:
    std::map<VoiceId, Voice> voices_;
    VoiceId next_ = 1;
    int started_ = 0;
};

}  // namespace eng
