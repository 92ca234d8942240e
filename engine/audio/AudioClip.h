// AudioClip: a mono sound as float samples, synthesised from a short description in an asset
// file (tone, sweep, noise, squish, pop, click, chime, whoosh) so the game ships no recordings.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Result.h"

namespace eng {

class AudioClip : public Asset {
  public:
    static constexpr int kSampleRate = 44100;

    int sampleRate = kSampleRate;  ///< samples per second
    std::vector<float> samples;    ///< mono, -1..1

    /// Seconds at pitch 1.
    float length() const {
        return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0.0f;
    }
};

/// Synthesises {"type": "AudioClip", "kind": ..., "seconds": ..., ...}; errors name `where`
/// and the field.
Result<std::shared_ptr<AudioClip>> audioClipFromDescription(const nlohmann::json& desc,
                                                            const std::string& where);

}  // namespace eng
