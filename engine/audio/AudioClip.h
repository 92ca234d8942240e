// AudioClip: a mono sound as float samples, synthesised from a short description in an asset
// file (tone, sweep, noise, squish, pop, click, chime, whoosh) so the game ships no recordings.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Result.h"

namespace eng {

class AudioClip : public Asset {
  public:
    static constexpr int kSampleRate = 44100;
    /// Fills the samples (sampleCount() of them) when they are first read.
    using Synth = std::function<void(std::vector<float>& samples)>;

    AudioClip() = default;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    int sampleRate = kSampleRate;  ///< samples per second

    /// Mono, -1..1. A described clip is synthesised on the first call, so a run that plays no
    /// sound out loud never pays for it; an output calls it on the main thread before it
    /// mixes. Safe from a loading thread.
    const std::vector<float>& samples() const;
    void setSamples(std::vector<float> samples);
    /// Known without synthesising.
    std::size_t sampleCount() const { return count_; }
    /// Seconds at pitch 1.
    float length() const { return sampleRate > 0 ? float(count_) / float(sampleRate) : 0.0f; }

    void warm() const override { (void)samples(); }

    /// `count` samples, made by `synth` on first read (the loaders do this).
    void synthLater(std::size_t count, Synth synth);

  private:
    mutable std::vector<float> samples_;
    mutable Synth synth_;
    mutable std::once_flag made_;
    std::size_t count_ = 0;
};

/// Synthesises {"type": "AudioClip", "kind": ..., "seconds": ..., ...}; errors name `where`
/// and the field.
Result<std::shared_ptr<AudioClip>> audioClipFromDescription(const nlohmann::json& desc,
                                                            const std::string& where);

}  // namespace eng
