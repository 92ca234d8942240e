// Animation: clips of local poses by child path, played on an object's hierarchy. A clip holds
// one track per animated child (position, rotation and scale keys over the clip's length); the
// component plays one clip, or cross-fades from the pose it shows to another over a time.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Result.h"

namespace eng {

class TypeRegistry;
class Transform;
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

    /// Takes the last part of the asset's name as clipName when the file gave none.
    void named() override;
};

/// Reads `{"type": "AnimationClip", ...}` (docs/scene-format.md); `where` names the file in
/// errors. clipName stays empty without a "name" until the file layer names the asset.
Result<std::shared_ptr<AnimationClip>> animationClipFromDescription(const nlohmann::json& desc,
                                                                    const std::string& where);

/// Plays clips on its object's hierarchy. Poses are written once a frame, after the tweens and
/// before late update, while the component is enabled on an active object.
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
    /// Stops where it is: the pose stays, current() still names the clip.
    void stop();

    /// Seconds into the current clip at the pose shown (wrapped for a looping one).
    float time() const { return time_; }
    /// How far the fade to the current clip has come, 0..1; 1 when not fading.
    float weight() const;

    /// Moves the clip on by `dt` seconds and writes the pose there. The runtime's animation
    /// pass calls it once a frame for every enabled animation on an active object.
    void advance(float dt);

    void start() override;
    void onEnable() override;
    void onDisable() override;

  private:
    /// One track of the current clip bound to the transform it moves.
    struct Binding {
        std::size_t track = 0;
        Ref<Transform> target;
        std::vector<glm::quat> rotations;  ///< the track's rotation keys as quaternions
        // The pose shown when the fade began, blended from.
        glm::vec3 fromPosition{0.0f};
        glm::quat fromRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 fromScale{1.0f};
    };

    std::shared_ptr<AnimationClip> find(std::string_view name) const;
    bool unknown(std::string_view name, const char* call);
    void begin(std::shared_ptr<AnimationClip> next, float fadeLength);
    void bind();

    std::shared_ptr<AnimationClip> current_;
    std::vector<Binding> bindings_;
    float time_ = 0.0f;
    float fadeLength_ = 0.0f;
    float fadeElapsed_ = 0.0f;
    bool playing_ = false;
    /// Tracks whose path did not resolve, said once each.
    std::set<std::pair<const AnimationClip*, std::string>> reported_;
};

/// Registers AnimationClip and Animation.
void registerAnimation(TypeRegistry& registry);
/// Teaches a provider the "AnimationClip" description.
void addAnimationAssetLoaders(data::FileSceneProvider& provider);

}  // namespace eng
