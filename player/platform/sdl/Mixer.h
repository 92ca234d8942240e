// The voice mixer behind the SDL audio output: resamples each clip by its pitch, scales it by
// its volume and sums the voices into the device's buffer. Apart from SDL so tests can listen.
#pragma once

#include <map>
#include <memory>
#include <span>

#include "engine/audio/AudioOutput.h"

namespace player::platform {

class Mixer {
  public:
    /// `sampleRate` of the output in Hz.
    explicit Mixer(int sampleRate) : rate_(sampleRate) {}

    eng::VoiceId start(std::shared_ptr<const eng::AudioClip> clip,
                       const eng::VoiceSettings& settings);
    void stop(eng::VoiceId voice) { voices_.erase(voice); }
    void setPaused(eng::VoiceId voice, bool paused);
    void setPitch(eng::VoiceId voice, float pitch);
    void setVolume(eng::VoiceId voice, float volume);

    /// Fills `out` (mono) with the sum of the voices and moves them on; voices that reach the
    /// end of a clip without looping are dropped. Called on the audio thread, under the lock.
    void mix(std::span<float> out);
    int voiceCount() const { return static_cast<int>(voices_.size()); }
    int sampleRate() const { return rate_; }

  private:
    struct Voice {
        std::shared_ptr<const eng::AudioClip> clip;
        double position = 0.0;  ///< in clip samples, fractional
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool paused = false;
    };
    int rate_;
    std::map<eng::VoiceId, Voice> voices_;
    eng::VoiceId next_ = 1;
};

}  // namespace player::platform
