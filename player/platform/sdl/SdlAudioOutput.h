// The player's audio back end: an eng::AudioOutput whose voices a Mixer sums on SDL's audio
// thread. Without a sound device it keeps the voices and stays silent, so play goes on.
#pragma once

#include <SDL.h>

#include <string>

#include "engine/audio/AudioOutput.h"
#include "player/platform/sdl/Mixer.h"

namespace player::platform {

class SdlAudioOutput final : public eng::AudioOutput {
  public:
    /// Opens the default device (SDL's audio subsystem is started here if needed).
    SdlAudioOutput();
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    /// A device is open and playing.
    bool open() const { return device_ != 0; }
    /// Why no device could be opened; empty when one is open.
    const std::string& problem() const { return problem_; }

    eng::VoiceId startVoice(std::shared_ptr<const eng::AudioClip> clip,
                            const eng::VoiceSettings& settings) override;
    void stopVoice(eng::VoiceId voice) override;
    void setPaused(eng::VoiceId voice, bool paused) override;
    void setPitch(eng::VoiceId voice, float pitch) override;
    void setVolume(eng::VoiceId voice, float volume) override;

  private:
    static void fill(void* self, Uint8* stream, int bytes);
    /// Holds the audio thread off the mixer while the game changes it.
    class Lock;

    Mixer mixer_{eng::AudioClip::kSampleRate};
    SDL_AudioDeviceID device_ = 0;
    bool startedSubsystem_ = false;
    std::string problem_;
};

}  // namespace player::platform
