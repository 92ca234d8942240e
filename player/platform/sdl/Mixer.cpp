/*
 * Keeps a map of playing voices and adds them together, sample by sample, into a mono buffer.
 * Starting a voice hands out an id, the setters change that voice between buffers, and mixing
 * advances each running voice and erases those that have finished. The setters and the mixing
 * share the map without any locking of their own, so callers must hold one lock around both.
 */
#include "player/platform/sdl/Mixer.h"

#include <algorithm>
#include <cmath>

namespace player::platform {

// Returns 0 when there is nothing to play. Real ids start at 1, so 0 matches no voice. Refusing
// empty clips here lets mix() index samples and wrap by the length without checking again.
eng::VoiceId Mixer::start(std::shared_ptr<const eng::AudioClip> clip,
                          const eng::VoiceSettings& settings) {
    if (!clip || clip->samples().empty() || clip->sampleRate <= 0) return 0;
    Voice v;
    // Seconds to clip samples: 0.5 at 44100 Hz starts at sample 22050. A negative offset starts at
    // the beginning; one past the end is wrapped or ended by mix().
    v.position = std::max(0.0, double(settings.offset) * clip->sampleRate);
    v.volume = settings.volume;
    v.pitch = settings.pitch;
    v.loop = settings.loop;
    v.clip = std::move(clip);
    const eng::VoiceId id = next_++;
    voices_.emplace(id, std::move(v));
    return id;
}

// An id whose voice has already finished is ignored, as in the other setters, since mix() can
// erase a voice while its starter still holds the id.
void Mixer::setPaused(eng::VoiceId voice, bool paused) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = paused;
}

void Mixer::setPitch(eng::VoiceId voice, float pitch) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.pitch = pitch;
}

void Mixer::setVolume(eng::VoiceId voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

void Mixer::mix(std::span<float> out) {
    std::fill(out.begin(), out.end(), 0.0f);
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        const auto& samples = v.clip->samples();
        const double length = double(samples.size());
        // Pitch is playback speed, so a clip recorded at another rate plays at its own speed too.
        const double step = double(std::max(0.0f, v.pitch)) * v.clip->sampleRate / rate_;
        bool ended = false;
        // The step is clip samples per output sample: a 44100 Hz clip at pitch 2 on a 48000 Hz
        // output moves 1.8375. Paused voices and those with a pitch of zero or less keep their
        // place and stay in the map.
        if (!v.paused && step > 0.0) {
            for (float& sample : out) {
                // Checked before reading, so the index below stays inside the clip.
                if (v.position >= length) {
                    if (!v.loop) {
                        ended = true;
                        break;
                    }
                    // Keeps the overshoot instead of jumping to 0: position 1001.5 in a clip of
                    // 1000 continues at 1.5, so the loop stays in time.
                    v.position = std::fmod(v.position, length);
                }
                // Linear interpolation is plenty for synthesised clips at pitches of 0..3.
                const auto i = static_cast<std::size_t>(v.position);
                const double frac = v.position - double(i);
                // The last sample blends into the first when looping, and into itself otherwise.
                const std::size_t j = i + 1 < samples.size() ? i + 1 : (v.loop ? 0 : i);
                sample += float((1.0 - frac) * samples[i] + frac * samples[j]) * v.volume;
                v.position += step;
            }
            // Catches a clip that ends exactly with the buffer, so it is dropped now and not
            // counted until the next mix.
            if (!v.loop && v.position >= length) ended = true;
        }
        it = ended ? voices_.erase(it) : std::next(it);
    }
    // A soft knee instead of a hard clip when many squishes land at once.
    for (float& sample : out) {
        // Levels up to 0.8 pass unchanged; above that tanh squeezes the rest into the last 0.2, so
        // 1.2 comes out near 0.993 and the sign is kept.
        if (std::abs(sample) > 0.8f)
            sample =
                std::copysign(0.8f + 0.2f * std::tanh((std::abs(sample) - 0.8f) / 0.2f), sample);
    }
}

}  // namespace player::platform
