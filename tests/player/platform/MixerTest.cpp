// The mixer behind the SDL output, heard sample by sample: pitch as speed, loops, pauses and
// volumes, which a player would hear as wrong timing or clicks.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "player/platform/sdl/Mixer.h"

namespace player::platform {
namespace {

/// A clip of `n` samples, all 0.5, at the output's rate.
std::shared_ptr<eng::AudioClip> flatClip(int n) {
    auto clip = std::make_shared<eng::AudioClip>();
    // The level is constant and not zero, so a test can tell the clip from silence at any sample.
    // Round brackets matter: they ask for n copies of 0.5, where braces would ask for a list of
    // two values.
    clip->setSamples(std::vector<float>(std::size_t(n), 0.5f));
    return clip;
}

/// Mixes blocks of 100 samples until the voice ends; the number of samples heard.
int samplesHeard(Mixer& mixer, int limit = 100000) {
    std::vector<float> block(100);
    int heard = 0;
    // The limit ends the count for a looping voice. It is checked between blocks, so the result
    // can pass it by up to 99 samples, and it counts only audible samples, so no voice may be
    // paused here.
    while (mixer.voiceCount() > 0 && heard < limit) {
        mixer.mix(block);
        for (float s : block) heard += s != 0.0f;
    }
    return heard;
}

TEST(MixerTest, pitchIsPlaybackSpeed) {
    struct Case {
        float pitch;
        int heard;
    };
    // The clip's 1000 samples last 1000 / pitch output samples: 500 at double speed, 2000 at half.
    for (const Case& c : {Case{1.0f, 1000}, Case{2.0f, 500}, Case{0.5f, 2000}}) {
        SCOPED_TRACE(c.pitch);
        Mixer mixer(eng::AudioClip::kSampleRate);
        // The braces give volume, pitch, loop and offset in seconds, in that order. An id of 0
        // would mean that no voice started.
        ASSERT_NE(mixer.start(flatClip(1000), {1.0f, c.pitch, false, 0.0f}), 0u);
        EXPECT_NEAR(samplesHeard(mixer), c.heard, 2);
    }
}

TEST(MixerTest, offsetStartsIntoTheClip) {
    Mixer mixer(eng::AudioClip::kSampleRate);
    const float quarter = 250.0f / eng::AudioClip::kSampleRate;
    mixer.start(flatClip(1000), {1.0f, 1.0f, false, quarter});
    EXPECT_NEAR(samplesHeard(mixer), 750, 2);
}

TEST(MixerTest, loopingVoiceKeepsPlayingUntilStopped) {
    Mixer mixer(eng::AudioClip::kSampleRate);
    const eng::VoiceId id = mixer.start(flatClip(300), {1.0f, 1.0f, true, 0.0f});
    std::vector<float> block(1000);
    // 5000 samples run through the 300-sample clip more than sixteen times, so a voice that ended
    // after one pass would be gone.
    for (int i = 0; i < 5; ++i) mixer.mix(block);
    EXPECT_EQ(mixer.voiceCount(), 1);
    EXPECT_FLOAT_EQ(block.back(), 0.5f);
    mixer.stop(id);
    mixer.mix(block);
    // The block still holds 0.5 from the loop above, so this also checks that mix() overwrites its
    // buffer with silence when nothing plays.
    EXPECT_FLOAT_EQ(block.front(), 0.0f);
}

TEST(MixerTest, pauseHoldsThePlace) {
    Mixer mixer(eng::AudioClip::kSampleRate);
    const eng::VoiceId id = mixer.start(flatClip(1000), {1.0f, 1.0f, false, 0.0f});
    std::vector<float> block(400);
    mixer.mix(block);
    mixer.setPaused(id, true);
    mixer.mix(block);
    EXPECT_FLOAT_EQ(block[0], 0.0f);
    // A paused voice is silent but still counted. 400 of its 1000 samples are used up, which
    // leaves the 600 heard below.
    EXPECT_EQ(mixer.voiceCount(), 1);
    mixer.setPaused(id, false);
    EXPECT_NEAR(samplesHeard(mixer), 600, 2);  // the rest, not the whole clip again
}

TEST(MixerTest, volumesScaleAndVoicesAdd) {
    Mixer mixer(eng::AudioClip::kSampleRate);
    const eng::VoiceId a = mixer.start(flatClip(1000), {0.5f, 1.0f, false, 0.0f});
    mixer.start(flatClip(1000), {0.25f, 1.0f, false, 0.0f});
    std::vector<float> block(10);
    mixer.mix(block);
    // The voices add to 0.25 + 0.125 = 0.375, a level the mixer must pass on unbent.
    EXPECT_NEAR(block[5], 0.5f * 0.5f + 0.5f * 0.25f, 1e-5f);
    mixer.setVolume(a, 0.0f);
    mixer.mix(block);
    EXPECT_NEAR(block[5], 0.5f * 0.25f, 1e-5f);
}

TEST(MixerTest, loudSumsBendInsteadOfClipping) {
    Mixer mixer(eng::AudioClip::kSampleRate);
    for (int i = 0; i < 6; ++i) mixer.start(flatClip(100), {1.0f, 1.0f, false, 0.0f});
    std::vector<float> block(10);
    mixer.mix(block);
    EXPECT_LE(block[0], 1.0f);
    // Six voices sum to 3.0. The lower bound rules out averaging them, which would give only 0.5.
    EXPECT_GT(block[0], 0.9f);
}

TEST(MixerTest, emptyClipStartsNoVoice) {
    Mixer mixer(eng::AudioClip::kSampleRate);
    EXPECT_EQ(mixer.start(std::make_shared<eng::AudioClip>(), {}), 0u);
    EXPECT_EQ(mixer.start(nullptr, {}), 0u);
}

}  // namespace
}  // namespace player::platform
