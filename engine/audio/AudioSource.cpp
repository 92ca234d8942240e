/*
 * Holds a source's play state and passes each change to the Audio module, which opens the voice
 * and moves the playhead. Without that module the state still changes, but nothing sounds and time
 * stands still.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace eng {

Audio* AudioSource::audio() const {
    return runtime().findModule<Audio>();
}

void AudioSource::play() {
    if (!clip) {
        runtime().log().error("AudioSource on \"" + gameObject().name() + "\" has no clip to play");
        return;
    }
    // Otherwise the old voice would play on with its id lost.
    if (voice_ != 0) stop();
    playing_ = true;
    paused_ = false;
    playhead_ = 0.0;
    // Makes afterRoutines skip this frame when counting time.
    startFrame_ = runtime().time().frameCount;
    if (Audio* a = audio()) a->startSource(*this);
}

void AudioSource::stop() {
    // The module goes first, as it needs voice_ before it is cleared.
    if (Audio* a = audio(); a && playing_) a->stopSource(*this);
    playing_ = paused_ = false;
    playhead_ = 0.0;
    voice_ = 0;
}

void AudioSource::pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    if (Audio* a = audio()) a->pauseSource(*this, true);
}

void AudioSource::unPause() {
    if (!playing_ || !paused_) return;
    paused_ = false;
    if (Audio* a = audio()) a->pauseSource(*this, false);
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> shot, float volumeScale) {
    if (!shot) {
        runtime().log().error("AudioSource on \"" + gameObject().name() +
                              "\": playOneShot without a clip");
        return;
    }
    if (Audio* a = audio()) a->oneShot(*this, std::move(shot), volumeScale);
}

void AudioSource::onEnable() {
    // Runs on every enable, so re-enabling starts the clip from the beginning.
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::onDestroy() {
    stop();
}

}  // namespace eng
