// Animation: clips of local poses by child path, played on an object's hierarchy. A clip holds
// one track per animated child (position, rotation and scale keys over the clip's length); the
// component plays one clip, or cross-fades from the pose it shows to another over a time.
#pragma once

#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"

namespace eng {

class TypeRegistry;
template <class T>
class Reflect;
namespace data {
class FileSceneProvider;
}

/// A clip: tracks of local poses by child path, over `length` seconds.
class AnimationClip : public Asset {
  public:
    struct Key {
        float time = 0.0f;  ///< seconds from the clip's start
        glm::vec3 value{0.0f};
    };
    struct Track {
        /// The animated object, as a path below the animated root ("Leg/Foot"; "" the root).
        std::string path;
        std::vector<Key> position;  ///< local positions
        std::vector<Key> rotation;  ///< local Euler angles, degrees
        std::vector<Key> scale;     ///< local scales
    };

    /// The name clips are played by: the file's "name", else the last part of its path.
    std::string clipName;
    float length = 1.0f;  ///< seconds, above 0
    bool loop = true;     ///< starts again at its end; else holds its last pose
    std::vector<Track> tracks;
};

/// Plays clips on its object's hierarchy.
class Animation : public Component {
  public:
    static void reflect(Reflect<Animation>& r);

    /// The clips it can play, by their clipName.
    std::vector<std::shared_ptr<AnimationClip>> clips;
    /// Played at start when playAutomatically is set.
    std::shared_ptr<AnimationClip> clip;
    bool playAutomatically = true;

    /// Plays the named clip from its start at full weight; false (with an error line) for a
    /// name it does not have.
    bool play(std::string_view name);
    /// Blends from the pose shown now to the named clip over `fadeLength` seconds; the clip
    /// playing already goes on where it is. False (with an error line) for an unknown name.
    bool crossFade(std::string_view name, float fadeLength = 0.3f);
    /// The named clip is playing (or fading in).
    bool isPlaying(std::string_view name) const;
    /// Some clip is playing.
    bool isPlaying() const;
    /// The clip last played or faded to, or null.
    const AnimationClip* current() const { return current_.get(); }
    void stop();

  private:
    std::shared_ptr<AnimationClip> current_;
};

/// Registers AnimationClip and Animation.
void registerAnimation(TypeRegistry& registry);
/// Teaches a provider the "AnimationClip" description.
void addAnimationAssetLoaders(data::FileSceneProvider& provider);

}  // namespace eng
