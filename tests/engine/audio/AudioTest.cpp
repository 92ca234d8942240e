// Audio: synthesised clips, and AudioSource timing over the clip's length at its pitch
// through the Audio module and a silent output.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/core/Runtime.h"

namespace {

// Builds clips from JSON descriptions and checks their samples, then steps a runtime frame by
// frame to see when an AudioSource starts, pauses, loops and ends. The clip tests need no runtime.
// The source tests share a fixture that joins a runtime, the Audio module and a silent output, and
// most of them compare the source's own state with the voices the output holds. Clip lengths are
// whole numbers of 1/60 s frames, so a test can look one frame before the end and again at the
// end.
constexpr float kFrame = 1.0f / 60.0f;

// A description that is refused fails the running test but does not stop it: the caller gets null
// and must be ready for that. The error text is read only when there is one.
std::shared_ptr<eng::AudioClip> clipOf(const std::string& text) {
    auto made =
        eng::audioClipFromDescription(nlohmann::json::parse(text), "resources/Sounds/x.json");
    EXPECT_TRUE(made.ok()) << (made.ok() ? "" : made.error());
    return made.ok() ? made.value() : nullptr;
}

TEST(AudioClips, EveryKindGivesASoundOfTheAskedLength) {
    struct Case {
        const char* kind;
        float seconds;
    };
    const Case cases[] = {{"tone", 0.5f}, {"sweep", 0.3f},  {"noise", 0.2f}, {"squish", 0.35f},
                          {"pop", 0.1f},  {"click", 0.02f}, {"chime", 1.0f}, {"whoosh", 0.6f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // The number goes in through std::to_string, so the text for the first case ends in
        // "seconds": 0.500000}.
        auto clip = clipOf(std::string(R"({"type": "AudioClip", "kind": ")") + c.kind +
                           R"(", "seconds": )" + std::to_string(c.seconds) + "}");
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->sampleRate, 44100);
        // Rounded, not cut: 0.35 has no exact float, so its product with 44100 may land just
        // beside 15435.
        EXPECT_EQ(clip->samples().size(), static_cast<std::size_t>(std::lround(c.seconds * 44100)));
        EXPECT_NEAR(clip->length(), c.seconds, 1e-4f);
        double energy = 0.0;
        float peak = 0.0f;
        for (float s : clip->samples()) {
            // std::max keeps its first argument when the second is NaN, so the peak alone would
            // not show a broken sample.
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::abs(s));
            energy += double(s) * s;
        }
        EXPECT_NEAR(peak, 0.8f, 1e-4f) << "normalised to the default volume";
        // The root mean square catches what the peak cannot: a single sample of 0.8 among 22050
        // zeros has the right peak but a value of only about 0.005.
        EXPECT_GT(std::sqrt(energy / double(clip->samples().size())), 0.05) << "not near silence";
    }
}

TEST(AudioClips, BrokenDescriptionsNameTheField) {
    struct Case {
        const char* desc;
        const char* field;
    };
    // Each description has one fault, so the field named in the error must be the one at fault.
    // The two rows about wave differ: a tone knows the field and refuses the value, while a pop
    // does not know the field at all.
    const Case cases[] = {
        {R"({"type": "AudioClip"})", "field kind"},
        {R"({"type": "AudioClip", "kind": "boing"})", "field kind"},
        {R"({"type": "AudioClip", "kind": "pop", "seconds": 0})", "field seconds"},
        {R"({"type": "AudioClip", "kind": "pop", "seconds": "short"})", "field seconds"},
        {R"({"type": "AudioClip", "kind": "tone", "frequency": -5})", "field frequency"},
        {R"({"type": "AudioClip", "kind": "tone", "wave": "noise"})", "field wave"},
        {R"({"type": "AudioClip", "kind": "pop", "wave": "sine"})", "unknown field wave"},
        {R"({"type": "AudioClip", "kind": "chime", "volume": 2})", "field volume"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desc);
        auto made =
            eng::audioClipFromDescription(nlohmann::json::parse(c.desc), "resources/Sounds/x.json");
        ASSERT_FALSE(made.ok());
        EXPECT_NE(made.error().find("resources/Sounds/x.json"), std::string::npos) << made.error();
        EXPECT_NE(made.error().find(c.field), std::string::npos) << made.error();
    }
}

// The source tests run on this fixture. It registers the audio types before any source is made,
// and adds the module before the first frame so that stepping the runtime also advances the
// sources.
class AudioSources : public ::testing::Test {
  protected:
    AudioSources() {
        eng::registerAudio(types);
        runtime.addModule(audio);
    }
    // This body runs before any member is destroyed, so the runtime lets go of the module while
    // both still exist. The module, declared last, is then the first to go.
    ~AudioSources() override { runtime.removeModule(audio); }

    // The clip is set only after the component has joined an active object, and the source comes
    // back not playing. Tests start it themselves with play().
    eng::AudioSource& source(float seconds) {
        auto& s = runtime.createObject("jar").addComponent<eng::AudioSource>();
        s.clip = clipOf(R"({"type": "AudioClip", "kind": "tone", "seconds": )" +
                        std::to_string(seconds) + "}");
        return s;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) runtime.step(kFrame);
    }

    // The order matters: the runtime is built on the registry, and the module on both the runtime
    // and the output, so each must come after what it uses.
    eng::TypeRegistry types;
    eng::Runtime runtime{types};
    eng::SilentAudioOutput output;
    eng::Audio audio{runtime, output};
};

TEST_F(AudioSources, PlaysForTheClipsLengthAtItsPitch) {
    struct Case {
        float pitch;
        int frames;  // of 1/60 s for a one-second clip
    };
    // The frames are 60 divided by the pitch: at pitch 2 the one-second clip lasts 0.5 s, or 30
    // frames, and at 0.5 it lasts 2 s, or 120.
    for (const Case c : {Case{1.0f, 60}, Case{2.0f, 30}, Case{0.5f, 120}}) {
        SCOPED_TRACE(c.pitch);
        auto& s = source(1.0f);
        s.pitch = c.pitch;
        s.play();
        // Sources of earlier rounds still exist but have ended, so the only voice is the new one.
        // The size is asserted because the next line reads the first voice.
        ASSERT_EQ(output.voices().size(), 1u);
        EXPECT_FLOAT_EQ(output.voices().begin()->second.settings.pitch, c.pitch);
        frames(c.frames - 1);
        EXPECT_TRUE(s.isPlaying());
        frames(1);
        EXPECT_FALSE(s.isPlaying());
        EXPECT_TRUE(output.voices().empty()) << "the voice stops with the clip";
    }
}

// A source is kept once in the list of playing ones however often it starts: one that ended
// plays its whole length again, and one restarted without a frame between advances once a
// frame, not twice.
TEST_F(AudioSources, ASourcePlayedAgainPlaysItsLengthOnce) {
    auto& s = source(0.5f);
    s.play();
    frames(30);
    ASSERT_FALSE(s.isPlaying());
    s.play();
    frames(29);
    EXPECT_TRUE(s.isPlaying()) << "played again after it ended";
    frames(1);
    EXPECT_FALSE(s.isPlaying());

    s.play();
    // Stopping and playing again starts from zero, so the 10 frames already played do not count.
    // Were the source advanced twice a frame, 29 frames would make 58/60 s and the half-second
    // clip would have ended.
    frames(10);
    s.stop();
    s.play();
    frames(29);
    EXPECT_TRUE(s.isPlaying()) << "restarted in the same frame it stopped";
    EXPECT_NEAR(s.time(), 29.0f / 60.0f, 1e-4f);
}

TEST_F(AudioSources, PlayStartedInAFrameCountsFromTheNext) {
    struct Starter : eng::Component {
        eng::AudioSource* target = nullptr;
        void update() override {
            // The target is cleared after the first call; otherwise every update would start the
            // clip again and it would not end.
            if (target) target->play(), target = nullptr;
        }
    };
    types.add<Starter, eng::Component>("Starter");
    auto& s = source(0.5f);
    runtime.createObject("starter").addComponent<Starter>().target = &s;
    // The frame that starts the clip adds nothing to its time, so the 30 frames of the clip are
    // the 29 and the 1 that follow, and it ends in the 31st frame of the test.
    frames(1);  // played during this frame's update
    ASSERT_TRUE(s.isPlaying());
    frames(29);
    EXPECT_TRUE(s.isPlaying());
    frames(1);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSources, PauseHoldsTheClipAndUnPauseGoesOn) {
    auto& s = source(1.0f);
    s.play();
    frames(30);
    s.pause();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.isPaused());
    EXPECT_TRUE(output.voices().begin()->second.paused);
    // 100 frames are far more than the 30 still left of the clip, so a pause that let time run on
    // would show.
    frames(100);
    EXPECT_NEAR(s.time(), 0.5f, 1e-4f);
    s.unPause();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FALSE(output.voices().begin()->second.paused);
    frames(29);
    EXPECT_TRUE(s.isPlaying());
    frames(1);
    EXPECT_FALSE(s.isPlaying());

    s.unPause();  // nothing to resume
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSources, LoopPlaysOnAndStopRewinds) {
    auto& s = source(0.25f);
    s.loop = true;
    s.play();
    // The clip lasts 15 frames, so 100 frames are six whole rounds and 10 frames more. The time
    // must wrap to stay below the length.
    frames(100);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_LT(s.time(), 0.25f);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.time(), 0.0f);
    EXPECT_TRUE(output.voices().empty());
}

TEST_F(AudioSources, PlayOnAwakePlaysWhenEnabledAndDisablingStops) {
    auto& object = runtime.createObject("bubbles");
    // The object is switched off before the source is added, so the clip can be set before the
    // source is first enabled. Playing on awake is not asked for here: the test relies on it being
    // the default.
    object.setActive(false);
    auto& s = object.addComponent<eng::AudioSource>();
    s.clip = clipOf(R"({"type": "AudioClip", "kind": "pop"})");
    EXPECT_FALSE(s.isPlaying());
    object.setActive(true);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(output.started(), 1);
    object.setActive(false);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(output.voices().empty());
}

TEST_F(AudioSources, DumpFieldsShowPlaying) {
    auto& s = source(1.0f);
    // The field is found by its name in the type's description and read from the live component,
    // so each get shows the state at that moment.
    const eng::FieldInfo* playing = s.type().findField("playing");
    ASSERT_NE(playing, nullptr);
    EXPECT_EQ(*playing->get(&s).as<bool>(), false);
    s.play();
    EXPECT_EQ(*playing->get(&s).as<bool>(), true);
}

}  // namespace
