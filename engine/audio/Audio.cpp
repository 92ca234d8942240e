/*
 * Ties sources to output voices and keeps their time. Starting a source opens a voice, notes the
 * volume and pitch it was given and lists the source; afterRoutines walks that list, sends changed
 * values, moves the playheads and ends finished clips. One-shots are counted down in a list of
 * their own, apart from the source that fired them. The output is not asked whether a clip has
 * ended: the time kept here decides it.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/data/FileSceneProvider.h"

namespace eng {

float Audio::volumeOf(const AudioSource& source) const {
    // Only the source's own volume is clamped: 1.5 under a masterVolume of 0.5 gives 0.5. Mute
    // sends 0 but leaves the voice running, so the sound is still in step when unmuted.
    return source.mute ? 0.0f : std::clamp(source.volume, 0.0f, 1.0f) * masterVolume;
}

void Audio::startSource(AudioSource& source) {
    VoiceSettings s;
    s.volume = volumeOf(source);
    s.pitch = source.pitch;
    s.loop = source.loop;
    source.voice_ = output_.startVoice(source.clip, s);
    source.sentVolume_ = s.volume;
    source.sentPitch_ = s.pitch;
    // A flag, not a search of the list: a scene that starts thousands of sources at once
    // would make every start a walk of all the others.
    if (!source.listed_) {
        source.listed_ = true;
        sources_.emplace_back(source);
    }
}

void Audio::stopSource(AudioSource& source) {
    if (source.voice_ != 0) output_.stopVoice(source.voice_);
    source.voice_ = 0;
}

void Audio::pauseSource(AudioSource& source, bool paused) {
    if (source.voice_ != 0) output_.setPaused(source.voice_, paused);
}

void Audio::oneShot(const AudioSource& source, std::shared_ptr<AudioClip> clip, float volumeScale) {
    VoiceSettings s;
    s.volume = volumeOf(source) * std::max(volumeScale, 0.0f);
    s.pitch = source.pitch;
    // Read before the clip is moved into startVoice, which leaves this pointer empty.
    const double length = clip->length();
    const VoiceId id = output_.startVoice(std::move(clip), s);
    if (id != 0) shots_.push_back({id, length, source.pitch});
}

void Audio::afterRoutines() {
    const Time& time = runtime_.time();
    const double dt = time.deltaTime;
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        AudioSource* s = sources_[i].get();
        if (!s || !s->playing_) continue;
        if (s->voice_ != 0) {
            // Comes before the pause check, so a paused source also keeps its voice up to date.
            const float v = volumeOf(*s);
            if (v != s->sentVolume_) output_.setVolume(s->voice_, s->sentVolume_ = v);
            if (s->pitch != s->sentPitch_) output_.setPitch(s->voice_, s->sentPitch_ = s->pitch);
        }
        // A clip started during this frame starts counting in the next, so it plays for its
        // whole length whichever phase started it.
        if (s->paused_ || s->startFrame_ == time.frameCount) continue;
        // A negative pitch counts as 0 and holds the playhead; at pitch 2 a frame of 0.02 s adds
        // 0.04 s.
        s->playhead_ += dt * std::max(s->pitch, 0.0f);
        const double length = s->clip ? s->clip->length() : 0.0;
        if (s->playhead_ + kTimeEpsilon >= length) {
            // The overshoot is kept: 0.35 s into a 0.3 s loop goes on at about 0.05 s. An empty
            // looping clip stops instead, as fmod by zero gives no usable time.
            if (s->loop && length > 0) {
                s->playhead_ = std::fmod(s->playhead_ + kTimeEpsilon, length);
            } else {
                // Leaves sources_ as it is; the entry goes in the sweep below, so the indexes hold
                // during this loop.
                s->stop();
            }
        }
    }
    std::erase_if(sources_, [](const Ref<AudioSource>& r) {
        if (r && r->playing_) return false;
        // Lets the next start list the source again.
        if (r) r->listed_ = false;
        return true;
    });
    for (auto& shot : shots_) {
        shot.remaining -= dt * std::max(shot.pitch, 0.0f);
        if (shot.remaining <= kTimeEpsilon) output_.stopVoice(shot.voice);
    }
    // Same limit as in the loop above, so exactly the shots whose voices were stopped are dropped.
    std::erase_if(shots_, [](const Shot& s) { return s.remaining <= kTimeEpsilon; });
}

void registerAudio(TypeRegistry& registry) {
    registry.addAsset<AudioClip>("AudioClip");
    auto source = registry.add<AudioSource, Component>("AudioSource");
    source.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mute", &AudioSource::mute)
        .method("play", &AudioSource::play)
        .method("stop", &AudioSource::stop)
        .method("pause", &AudioSource::pause)
        .method("unPause", &AudioSource::unPause)
        .readOnly("playing", &AudioSource::isPlaying)
        .readOnly("time", &AudioSource::time);
}

void addAudioAssetLoaders(data::FileSceneProvider& provider) {
    provider.addAssetLoader(
        "AudioClip",
        [](const nlohmann::json& d, const std::string& where) -> Result<std::shared_ptr<Asset>> {
            auto clip = audioClipFromDescription(d, where);
            if (!clip) return Error{clip.error()};
            return std::shared_ptr<Asset>(std::move(clip.value()));
        });
}

}  // namespace eng
