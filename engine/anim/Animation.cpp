/*
 * Reads keyframe clips from JSON and plays them on a tree of transforms. The loader checks a
 * description and builds a clip of tracks, each a child path with position, rotation and scale
 * keys. Starting a clip goes through begin, which resets the clock and has bind resolve the paths
 * and record the pose to fade from. Enabling a component puts it in a list held by the runtime
 * extension, whose pass before late update moves each listed component on by the frame's delta
 * time and writes the sampled pose into local transforms.
 */
#include "engine/anim/Animation.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/DataFile.h"
#include "engine/core/EnabledList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/data/AssetDesc.h"
#include "engine/data/FileSceneProvider.h"

namespace eng {

using nlohmann::json;

// ---------------------------------------------------------------- the clip file

void AnimationClip::named() {
    // A name already given wins; otherwise it is the part of the asset name after the last slash,
    // so "pets/walk" gives "walk" and "walk" stays whole.
    if (!clipName.empty()) return;
    const auto slash = name.find_last_of('/');
    clipName = slash == std::string::npos ? name : name.substr(slash + 1);
}

namespace {

// std::to_string writes six decimals, so 1.500000 is cut to "1.5" and 10.000000 first to "10." and
// then to "10". The point stops the cut, which keeps the zeros of whole numbers.
std::string shortNumber(double v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

/// One channel's keys, `[[t, x, y, z], ...]` with times in 0..length, never going back.
std::string readKeys(const json& list, float length, std::vector<AnimationClip::Key>& out) {
    // An empty return means success; other text continues the channel's name in the caller's
    // message, hence the missing subject.
    if (!list.is_array())
        return "is not a list of [time, x, y, z] (found " + jsonExcerpt(list) + ")";
    // An empty list is refused because an empty channel in a track means "not animated".
    if (list.empty()) return "has no keys";
    float previous = 0.0f;
    for (std::size_t k = 0; k < list.size(); ++k) {
        const json& key = list[k];
        const std::string at = "key " + std::to_string(k) + ": ";
        if (!key.is_array() || key.size() != 4) {
            return at + "expected [time, x, y, z], found " + jsonExcerpt(key);
        }
        float v[4];
        for (std::size_t i = 0; i < 4; ++i) {
            // Finiteness is tested after the conversion to float, so a number that fits a double
            // but overflows to infinity as a float is refused too.
            if (!key[i].is_number() || !std::isfinite(key[i].get<float>())) {
                return at + "expected [time, x, y, z] of numbers, found " + jsonExcerpt(key);
            }
            v[i] = key[i].get<float>();
        }
        if (v[0] < 0.0f || v[0] > length) {
            return at + "time " + shortNumber(v[0]) + " is outside the clip's 0 to " +
                   shortNumber(length);
        }
        // Equal times are allowed and make a jump: with keys at 0, 1, 1 and 2, sampling at 1 lands
        // on the second of the pair.
        if (k > 0 && v[0] < previous) {
            return at + "time " + shortNumber(v[0]) + " comes before the previous key's " +
                   shortNumber(previous);
        }
        previous = v[0];
        out.push_back({v[0], glm::vec3(v[1], v[2], v[3])});
    }
    return {};
}

std::string readTrack(const json& j, float length, AnimationClip::Track& track) {
    if (!j.is_object())
        return "expected {\"path\": ..., \"position\": ...}, found " + jsonExcerpt(j);
    // Unknown keys are errors, so a misspelt channel is reported instead of silently leaving that
    // part still.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key != "path" && key != "position" && key != "rotation" && key != "scale") {
            return "unknown key \"" + printable(key) + "\"";
        }
    }
    const auto path = j.find("path");
    if (path == j.end() || !path->is_string()) {
        return "expected a \"path\" (a child path, \"\" for the animated object itself)";
    }
    // Stored before the channels are read, so that the caller can name the path when one of them
    // fails.
    track.path = path->get<std::string>();
    struct Channel {
        const char* key;
        std::vector<AnimationClip::Key>* keys;
    };
    // The table points into the track, so readKeys fills its channels directly and a channel left
    // out stays empty.
    const Channel channels[] = {
        {"position", &track.position}, {"rotation", &track.rotation}, {"scale", &track.scale}};
    bool any = false;
    for (const Channel& c : channels) {
        const auto it = j.find(c.key);
        if (it == j.end()) continue;
        any = true;
        if (auto problem = readKeys(*it, length, *c.keys); !problem.empty()) {
            return std::string(c.key) + " " + problem;
        }
    }
    if (!any) return "no keys (give position, rotation or scale)";
    return {};
}

}  // namespace

Result<std::shared_ptr<AnimationClip>> animationClipFromDescription(const json& desc,
                                                                    const std::string& where) {
    // Problems are gathered in the description reader and come back as one error from finish; the
    // clip is returned only when there are none.
    data::AssetDesc d(desc, where);
    auto clip = std::make_shared<AnimationClip>();
    clip->clipName = d.text("name", "");
    if (d.has("name") && clip->clipName.empty()) d.fail("name", "expected a name, found \"\"");
    if (!d.has("length")) d.fail("length", "expected the clip's length in seconds");
    clip->length = d.number("length", 1.0f, 0.0f, 1e6f);
    // The range passed above lets 0 through, so zero is refused separately: playback needs a span
    // to wrap around.
    if (d.has("length") && !(clip->length > 0.0f)) {
        d.fail("length", "expected a length above 0 seconds, found " + shortNumber(clip->length));
    }
    clip->loop = d.boolean("loop", true);
    if (const json* tracks = d.list("tracks")) {
        std::set<std::string, std::less<>> paths;
        for (std::size_t i = 0; i < tracks->size(); ++i) {
            AnimationClip::Track track;
            const std::string problem = readTrack((*tracks)[i], clip->length, track);
            std::string at = "tracks[" + std::to_string(i) + "]";
            if (!track.path.empty() || (*tracks)[i].is_object()) {
                at += " (path \"" + printable(track.path) + "\")";
            }
            if (!problem.empty()) {
                d.fail(at, problem);
                break;
            }
            // Two tracks for one path could write the same transform in the same frame, the later
            // hiding the earlier. Paths are compared as text.
            if (!paths.insert(track.path).second) {
                d.fail(at, "a second track for the same path");
                break;
            }
            clip->tracks.push_back(std::move(track));
        }
    }
    if (auto s = d.finish(); !s) return Error{s.error()};
    return clip;
}

// ---------------------------------------------------------------- sampling

namespace {

/// The pair of keys around `t` and how far between them; held at either end.
template <class Keys>
std::pair<std::size_t, float> bracket(const Keys& keys, float t) {
    // Keys must not be empty. With times 0, 1 and 3 and t = 2, the first key after t is index 2,
    // so the result is key 1 with a fraction of (2 - 1) / (3 - 1) = 0.5. Before the first key or
    // past the last the fraction is 0.
    if (t <= keys.front().time) return {0, 0.0f};
    if (t >= keys.back().time) return {keys.size() - 1, 0.0f};
    const auto after = std::upper_bound(keys.begin(), keys.end(), t,
                                        [](float at, const auto& key) { return at < key.time; });
    const auto i = static_cast<std::size_t>(after - keys.begin()) - 1;
    // keys[i].time <= t < keys[i + 1].time, so the span is never zero.
    return {i, (t - keys[i].time) / (keys[i + 1].time - keys[i].time)};
}

glm::vec3 sampleVec(const std::vector<AnimationClip::Key>& keys, float t) {
    const auto [i, f] = bracket(keys, t);
    // This return is needed, not just quick: at the last key there is no keys[i + 1] to read.
    if (f == 0.0f) return keys[i].value;
    return glm::mix(keys[i].value, keys[i + 1].value, f);
}

// The rotations run parallel to the keys, one quaternion for each. glm::slerp takes the shorter
// arc, so keys at 0 and 270 degrees about one axis turn back through 90; a longer turn needs keys
// in between.
glm::quat sampleRotation(const std::vector<AnimationClip::Key>& keys,
                         const std::vector<glm::quat>& rotations, float t) {
    const auto [i, f] = bracket(keys, t);
    if (f == 0.0f) return rotations[i];
    return glm::slerp(rotations[i], rotations[i + 1], f);
}

/// The runtime's enabled animations, written in its animation pass.
class AnimationPass final : public RuntimeExtension {
  public:
    EnabledList<Animation> live;

    void beforeLateUpdate(Runtime& runtime) override {
        const float dt = runtime.time().deltaTime;
        // Advancing writes poses only: no hook runs, so the list holds still during the walk.
        for (Animation* a : live.items()) a->advance(dt);
    }
};

}  // namespace

void Animation::onEnable() {
    runtime().extension<AnimationPass>().live.add(*this);
}

// Only the list entry goes. Clip, time and fade are kept, so a component enabled again carries on
// from where it was.
void Animation::onDisable() {
    runtime().extension<AnimationPass>().live.remove(*this);
}

void Animation::start() {
    // A script that played a clip before this start has chosen already.
    if (playAutomatically && clip && !playing_) begin(clip, 0.0f);
}

// The list is searched before the default clip, and the first match wins when names repeat. Null
// entries are passed over.
std::shared_ptr<AnimationClip> Animation::find(std::string_view name) const {
    for (const auto& c : clips) {
        if (c && c->clipName == name) return c;
    }
    if (clip && clip->clipName == name) return clip;
    return nullptr;
}

// Returns false in every case, so callers can log and report failure in one statement.
bool Animation::unknown(std::string_view name, const char* call) {
    std::string known;
    for (const auto& c : clips) {
        if (c) known += (known.empty() ? "\"" : ", \"") + printable(c->clipName) + "\"";
    }
    runtime().log().error("Animation on \"" + printable(gameObject().path()) + "\", " + call +
                          ": no clip \"" + printable(name) + "\"" +
                          (known.empty() ? " (it has none)" : " (it has " + known + ")"));
    return false;
}

// Restarts from 0 without a fade even when the same clip is already playing, unlike crossFade.
bool Animation::play(std::string_view name) {
    auto next = find(name);
    if (!next) return unknown(name, "play");
    begin(std::move(next), 0.0f);
    return true;
}

bool Animation::crossFade(std::string_view name, float fadeLength) {
    auto next = find(name);
    if (!next) return unknown(name, "crossFade");
    // Asked every frame by walkers: the clip already on goes on, its fade included.
    if (next == current_ && playing_) return true;
    // A negative length counts as 0, which switches at once.
    begin(std::move(next), std::max(fadeLength, 0.0f));
    return true;
}

bool Animation::isPlaying(std::string_view name) const {
    return playing_ && current_ && current_->clipName == name;
}

bool Animation::isPlaying() const {
    return playing_;
}

// The transforms stay in the pose last written. The current clip is kept too, but crossFade to it
// then starts it afresh because nothing is playing.
void Animation::stop() {
    playing_ = false;
    fadeLength_ = 0.0f;
}

// The new clip's share of the pose: 0.1 s into a 0.4 s fade gives 0.25. The first test also keeps
// a zero length out of the division.
float Animation::weight() const {
    if (fadeLength_ <= 0.0f || fadeElapsed_ >= fadeLength_) return 1.0f;
    return fadeElapsed_ / fadeLength_;
}

void Animation::begin(std::shared_ptr<AnimationClip> next, float fadeLength) {
    current_ = std::move(next);
    time_ = 0.0f;
    fadeLength_ = fadeLength;
    fadeElapsed_ = 0.0f;
    playing_ = true;
    // Must come after current_ is set, since bind reads its tracks. The pose it records is the one
    // on the transforms now, so a clip begun in the middle of another fade starts from that
    // blended pose.
    bind();
}

void Animation::bind() {
    bindings_.clear();
    const AnimationClip& c = *current_;
    bindings_.reserve(c.tracks.size());
    for (std::size_t i = 0; i < c.tracks.size(); ++i) {
        const AnimationClip::Track& track = c.tracks[i];
        Transform* target = transform().find(track.path);
        if (!target) {
            // The insert succeeds once for each clip and path, so replaying a clip does not repeat
            // the message.
            if (reported_.emplace(&c, track.path).second) {
                runtime().log().error("Animation on \"" + printable(gameObject().path()) +
                                      "\", clip \"" + printable(c.clipName) + "\": no child \"" +
                                      printable(track.path) + "\"; that track is skipped");
            }
            continue;
        }
        Binding b;
        // The index is stored because skipped tracks shift the bindings: if track 1 of three has
        // no target, the bindings hold tracks 0 and 2.
        b.track = i;
        b.target = Ref<Transform>(*target);
        b.rotations.reserve(track.rotation.size());
        // Euler keys are converted once here, sparing advance the work on each frame.
        for (const auto& key : track.rotation) b.rotations.push_back(eulerToQuat(key.value));
        b.fromPosition = target->localPosition();
        b.fromRotation = target->localRotation();
        b.fromScale = target->localScale();
        bindings_.push_back(std::move(b));
    }
}

// Writes one frame of the current clip; does nothing when stopped or before a clip has begun.
void Animation::advance(float dt) {
    if (!playing_ || !current_) return;
    const AnimationClip& c = *current_;
    // Moved on first, then shown: the frame that starts a clip shows it one frame in, as every
    // later frame shows the time it has reached.
    time_ += dt;
    fadeElapsed_ += dt;
    bool ends = false;
    if (time_ >= c.length) {
        // A looping clip keeps the overshoot: length 2 and time 2.1 go on at 0.1, and a step
        // longer than the clip wraps as well. The length test keeps fmod from dividing by zero.
        if (c.loop && c.length > 0.0f) {
            time_ = std::fmod(time_, c.length);
        } else {
            time_ = c.length;
            ends = true;
        }
    }
    const float t = time_;
    // A clip that ends inside its fade still ends on its own last pose.
    const float w = ends ? 1.0f : weight();
    for (Binding& b : bindings_) {
        Transform* target = b.target.get();
        // The target may be gone, or the clip may have fewer tracks, since bind ran; such a
        // binding is passed over.
        if (!target || b.track >= c.tracks.size()) continue;
        const AnimationClip::Track& track = c.tracks[b.track];
        if (!track.position.empty()) {
            const glm::vec3 p = sampleVec(track.position, t);
            // The blend starts from the pose saved at bind, not from last frame's result, so it
            // depends on the time elapsed and not on the number of frames. From 0 towards 4 at
            // weight 0.25 gives 1.
            target->setLocalPosition(w < 1.0f ? glm::mix(b.fromPosition, p, w) : p);
        }
        if (!track.rotation.empty()) {
            // A script may have changed the keys since the clip was bound.
            if (b.rotations.size() != track.rotation.size()) {
                b.rotations.clear();
                for (const auto& key : track.rotation)
                    b.rotations.push_back(eulerToQuat(key.value));
            }
            const glm::quat q = sampleRotation(track.rotation, b.rotations, t);
            target->setLocalRotation(w < 1.0f ? glm::slerp(b.fromRotation, q, w) : q);
        }
        if (!track.scale.empty()) {
            const glm::vec3 s = sampleVec(track.scale, t);
            target->setLocalScale(w < 1.0f ? glm::mix(b.fromScale, s, w) : s);
        }
    }
    // Cleared after the walk, so the last pose has been written by the time the clip counts as
    // stopped.
    if (ends) {
        playing_ = false;
        fadeLength_ = 0.0f;
    }
}

// ---------------------------------------------------------------- registration

void Animation::reflect(Reflect<Animation>& r) {
    r.field("clips", &Animation::clips)
        .field("clip", &Animation::clip)
        .field("playAutomatically", &Animation::playAutomatically)
        .readOnly(
            "currentClip",
            [](const Animation& a) { return a.current() ? a.current()->clipName : std::string(); })
        .readOnly("isPlaying", [](const Animation& a) { return a.isPlaying(); })
        .readOnly("time", &Animation::time);
}

void registerAnimation(TypeRegistry& registry) {
    registry.addAsset<AnimationClip>("AnimationClip");
    registry.add<Animation, Component>("Animation");
}

void addAnimationAssetLoaders(data::FileSceneProvider& provider) {
    provider.addAssetLoader(
        "AnimationClip",
        [](const json& d, const std::string& where) -> Result<std::shared_ptr<Asset>> {
            // A result holding a clip does not serve as a result holding an asset, so the value is
            // unwrapped and the pointer converted, or the error passed on.
            auto clip = animationClipFromDescription(d, where);
            if (!clip) return Error{clip.error()};
            return std::shared_ptr<Asset>(std::move(clip.value()));
        });
}

}  // namespace eng
