/*
 * Keeps a table of started voices by id, which the setters edit and stopVoice shrinks.
 */
#include "engine/audio/AudioOutput.h"

namespace eng {

VoiceId SilentAudioOutput::startVoice(std::shared_ptr<const AudioClip> clip,
                                      const VoiceSettings& settings) {
    if (!clip) return 0;
    ++started_;
    // Ids count up from 1, leaving 0 to mean that no voice started.
    const VoiceId id = next_++;
    voices_[id] = {std::move(clip), settings, false};
    return id;
}

void SilentAudioOutput::setPaused(VoiceId voice, bool paused) {
    // An id no longer in the table is ignored, as in the setters below.
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = paused;
}

void SilentAudioOutput::setPitch(VoiceId voice, float pitch) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.settings.pitch = pitch;
}

void SilentAudioOutput::setVolume(VoiceId voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.settings.volume = volume;
}

}  // namespace eng
