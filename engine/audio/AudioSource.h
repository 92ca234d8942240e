// AudioSource: plays a clip on its object. The game keeps its time (the Audio module advances
// it each frame), so isPlaying() is exact in tests and headless runs with a silent output.
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/Component.h"

namespace eng {

class Audio;

class AudioSource : public Component {
  public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;      ///< 0..1
    float pitch = 1.0f;       ///< speed, 0..3; 2 plays twice as fast (and an octave up)
    bool loop = false;        ///< start again at the end instead of stopping
    bool playOnAwake = true;  ///< plays when the component becomes enabled
    bool mute = false;        ///< silent, but time runs on

    /// Plays the clip from the start (again, if it was playing). Without a clip: an error line.
    void play();
    /// Stops and rewinds.
    void stop();
    /// Holds the playing clip where it is; isPlaying() reads false until unPause().
    void pause();
    void unPause();
    /// Playing and not paused. A clip of 1 s at pitch 2 plays for 0.5 s of game time.
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return playing_ && paused_; }
    /// Seconds into the clip.
    float time() const { return static_cast<float>(playhead_); }
    /// Fires `shot` once over whatever plays; it does not change isPlaying().
    void playOneShot(std::shared_ptr<AudioClip> shot, float volumeScale = 1.0f);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    friend class Audio;
    Audio* audio() const;

    bool playing_ = false;
    bool paused_ = false;
    double playhead_ = 0.0;
    long long startFrame_ = -1;  ///< the frame play() ran in: time starts in the next
    VoiceId voice_ = 0;
    float sentVolume_ = -1.0f, sentPitch_ = -1.0f;
    bool listed_ = false;  ///< in Audio's list of playing and paused sources
};

}  // namespace eng
