// Cost of the animation pass: 100 walkers of 10 animated children each (position and rotation
// keys on every track), advanced as a frame advances them. Beside it in the same run, the
// anchors: the same 1,000 poses written into the same transforms from a table worked out
// beforehand (what any animation must at least do), and a plain copy of the poses' memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

namespace {

constexpr int kWalkers = 100;
constexpr int kTracks = 10;
constexpr int kKeys = 5;
constexpr float kFrame = 1.0f / 60.0f;

struct Pose {
    glm::vec3 position;
    glm::quat rotation;
};

/// `kWalkers` objects of `kTracks` children, each playing one shared looping clip from its own
/// place in it, so no two walkers show the same pose.
struct Walkers {
    Walkers() {
        eng::registerAnimation(types);
        auto clip = std::make_shared<eng::AnimationClip>();
        clip->clipName = "walk";
        clip->length = 1.0f;
        for (int j = 0; j < kTracks; ++j) {
            eng::AnimationClip::Track track;
            track.path = "Bone" + std::to_string(j);
            for (int k = 0; k < kKeys; ++k) {
                const float t = float(k) / float(kKeys - 1);
                track.position.push_back({t, glm::vec3(0.1f * float(j), 0.05f * float(k), 0.0f)});
                track.rotation.push_back({t, glm::vec3(30.0f * float(k), 10.0f * float(j), 0.0f)});
            }
            clip->tracks.push_back(std::move(track));
        }
        for (int i = 0; i < kWalkers; ++i) {
            eng::GameObject& root = runtime.createObject("Walker" + std::to_string(i));
            for (int j = 0; j < kTracks; ++j) {
                bones.push_back(&runtime.createObject("Bone" + std::to_string(j), &root.transform())
                                     .transform());
            }
            auto& anim = root.addComponent<eng::Animation>();
            anim.clips = {clip};
            anim.playAutomatically = false;
            anim.play("walk");
            anim.advance(0.0073f * float(i));
            anims.push_back(&anim);
        }
        runtime.step(kFrame);
    }
    eng::TypeRegistry types;
    eng::Runtime runtime{types};
    std::vector<eng::Animation*> anims;
    std::vector<eng::Transform*> bones;
};

// The pass alone, as the runtime runs it after the tweens.
void BM_AnimationPass(benchmark::State& state) {
    Walkers w;
    for (auto _ : state) {
        for (eng::Animation* a : w.anims) a->advance(kFrame);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWalkers * kTracks);
}
BENCHMARK(BM_AnimationPass)->Unit(benchmark::kMicrosecond);

// A whole frame of the same scene, so the pass's share of a frame can be read off.
void BM_FrameWithAnimations(benchmark::State& state) {
    Walkers w;
    for (auto _ : state) w.runtime.step(kFrame);
    state.SetItemsProcessed(state.iterations() * kWalkers * kTracks);
}
BENCHMARK(BM_FrameWithAnimations)->Unit(benchmark::kMicrosecond);

/// One frame's poses for every bone, worked out from the clip beforehand.
std::vector<Pose> posesOf(const Walkers& w) {
    std::vector<Pose> poses;
    for (const eng::Transform* b : w.bones)
        poses.push_back({b->localPosition(), b->localRotation()});
    return poses;
}

// Anchor: the same poses written through the same transforms, with no sampling at all.
void BM_AnchorWritePoses(benchmark::State& state) {
    Walkers w;
    const std::vector<Pose> poses = posesOf(w);
    for (auto _ : state) {
        for (std::size_t i = 0; i < poses.size(); ++i) {
            w.bones[i]->setLocalPosition(poses[i].position);
            w.bones[i]->setLocalRotation(poses[i].rotation);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWalkers * kTracks);
}
BENCHMARK(BM_AnchorWritePoses)->Unit(benchmark::kMicrosecond);

// Anchor: a plain copy of the same poses' memory. Source and copy share one buffer at a set
// distance: two separate blocks may land a multiple of 4 KiB apart, where the processor takes
// each load for one hitting the store before it, and the copy runs ten times slower.
void BM_AnchorCopyPoses(benchmark::State& state) {
    Walkers w;
    const std::vector<Pose> poses = posesOf(w);
    const std::size_t n = poses.size();
    std::vector<Pose> buffer(2 * n + 8);
    std::copy(poses.begin(), poses.end(), buffer.begin());
    Pose* into = buffer.data() + n + 8;
    for (auto _ : state) {
        std::memcpy(into, buffer.data(), n * sizeof(Pose));
        benchmark::DoNotOptimize(into);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWalkers * kTracks);
}
BENCHMARK(BM_AnchorCopyPoses)->Unit(benchmark::kMicrosecond);

}  // namespace
