/*
 * SDL's audio thread pulls sound through fill() while the game thread starts, stops and adjusts
 * voices, and both work on the same mixer_. The voice methods therefore take a Lock before
 * touching it. When no device opens, the constructor leaves device_ at 0 and the reason in
 * problem_, and the voice calls still reach the mixer.
 */
#include "player/platform/sdl/SdlAudioOutput.h"

#include <span>

namespace player::platform {

class SdlAudioOutput::Lock {
  public:
    explicit Lock(SDL_AudioDeviceID device) : device_(device) {
        // With no device there is no callback to hold off, so the lock does nothing.
        if (device_) SDL_LockAudioDevice(device_);
    }
    ~Lock() {
        if (device_) SDL_UnlockAudioDevice(device_);
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

  private:
    SDL_AudioDeviceID device_;
};

SdlAudioOutput::SdlAudioOutput() {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            problem_ = SDL_GetError();
            return;
        }
        // Remembered so that the destructor shuts down only a subsystem this object started.
        startedSubsystem_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = eng::AudioClip::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    // About 12 ms: short enough that a tap and its squish feel like one event.
    want.samples = 512;
    want.callback = &SdlAudioOutput::fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Allowing no changes (the last 0) makes SDL convert for the hardware, so fill() can count on
    // mono floats at the mixer's rate.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        problem_ = SDL_GetError();
        return;
    }
    // A device opens paused; fill() is not called until this.
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudioOutput::~SdlAudioOutput() {
    // Closing ends the callbacks while mixer_ still exists, as members are destroyed after this
    // body.
    if (device_) SDL_CloseAudioDevice(device_);
    if (startedSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::fill(void* self, Uint8* stream, int bytes) {
    auto& output = *static_cast<SdlAudioOutput*>(self);
    // SDL counts bytes, the mixer floats: 2048 bytes are 512 samples.
    output.mixer_.mix(std::span<float>(reinterpret_cast<float*>(stream),
                                       static_cast<std::size_t>(bytes) / sizeof(float)));
}

eng::VoiceId SdlAudioOutput::startVoice(std::shared_ptr<const eng::AudioClip> clip,
                                        const eng::VoiceSettings& settings) {
    // Synthesised here, on the main thread, before the mixing thread can read the samples.
    if (clip) (void)clip->samples();
    // Taken after the synthesis, so a long clip does not hold up the audio thread.
    Lock lock(device_);
    return mixer_.start(std::move(clip), settings);
}

void SdlAudioOutput::stopVoice(eng::VoiceId voice) {
    Lock lock(device_);
    mixer_.stop(voice);
}

void SdlAudioOutput::setPaused(eng::VoiceId voice, bool paused) {
    Lock lock(device_);
    mixer_.setPaused(voice, paused);
}

void SdlAudioOutput::setPitch(eng::VoiceId voice, float pitch) {
    Lock lock(device_);
    mixer_.setPitch(voice, pitch);
}

void SdlAudioOutput::setVolume(eng::VoiceId voice, float volume) {
    Lock lock(device_);
    mixer_.setVolume(voice, volume);
}

}  // namespace player::platform
