#include "engine/anim/Animation.h"

#include "engine/core/Reflect.h"

namespace eng {

// Placeholders until the clips are sampled: the names resolve, nothing moves.

void Animation::reflect(Reflect<Animation>& r) {
    r.field("clips", &Animation::clips)
        .field("clip", &Animation::clip)
        .field("playAutomatically", &Animation::playAutomatically);
}

bool Animation::play(std::string_view name) {
    return crossFade(name, 0.0f);
}

bool Animation::crossFade(std::string_view name, float) {
    for (const auto& c : clips) {
        if (c && c->clipName == name) {
            current_ = c;
            return true;
        }
    }
    return false;
}

bool Animation::isPlaying(std::string_view name) const {
    return current_ && current_->clipName == name;
}

bool Animation::isPlaying() const {
    return current_ != nullptr;
}

void Animation::stop() {
    current_.reset();
}

void registerAnimation(TypeRegistry& registry) {
    registry.addAsset<AnimationClip>("AnimationClip");
    registry.add<Animation, Component>("Animation");
}

void addAnimationAssetLoaders(data::FileSceneProvider&) {}

}  // namespace eng
