// Animation clips and the component that plays them: the clip file and its refusals, sampling
// between, before and after keys, looping and holding, cross-fades, unknown names and paths,
// and where in the frame the poses are written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/data/FileSceneProvider.h"
#include "engine/tween/Tweens.h"
#include "tests/support/CoreFixture.h"

namespace {

// Tests clip parsing, name resolution and playback by reading back poses and error text. Clip
// tests go through clipOf or the file provider; playback tests build on the Animating fixture,
// which makes a small Walker/Body/LegL tree and keeps the leg's transform as the probe. A typical
// test adds a clip, starts it by name, moves time on with advance or with whole frames of 1/60 s,
// then compares the leg with a value worked out by hand. Key values are mostly chosen so that one
// frame or half a fade gives a round number.
constexpr float kNear = 1e-4f;

// A refused description fails the test but does not end it, and the caller gets null, so a caller
// that needs the clip has to assert on it. Text that is not JSON at all throws from the parser
// before the clip code sees it.
std::shared_ptr<eng::AnimationClip> clipOf(const std::string& text) {
    auto made =
        eng::animationClipFromDescription(nlohmann::json::parse(text), "resources/Anim/test.json");
    EXPECT_TRUE(made.ok()) << (made.ok() ? "" : made.error());
    return made.ok() ? made.value() : nullptr;
}

// Compares axis by axis, so a failure names the axis that is off. Callers pass a wider tolerance
// where a steep slope magnifies a small error in time: at 60 units a second, an error of 0.00001 s
// already moves the leg by 0.0006.
void expectNear(const glm::vec3& got, const glm::vec3& want, float tolerance = kNear) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// A quaternion and its negation are the same rotation, hence the absolute value of the dot
// product. That dot is the cosine of half the angle between the two, so 0.99999 lets through a
// difference of about half a degree.
bool sameRotation(const glm::quat& a, const glm::quat& b) {
    return std::abs(glm::dot(glm::normalize(a), glm::normalize(b))) > 0.99999f;
}

// ---------------------------------------------------------------- the clip file

TEST(AnimationClipFile, ReadsEveryPartOfAClip) {
    auto clip = clipOf(R"({"type": "AnimationClip", "name": "walk", "length": 2, "loop": false,
        "tracks": [{"path": "Body/LegL", "position": [[0, 1, 2, 3], [2, 4, 5, 6]],
                    "rotation": [[1, 0, 90, 0]]},
                   {"path": "", "scale": [[0.5, 2, 2, 2]]}]})");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->clipName, "walk");
    EXPECT_EQ(clip->length, 2.0f);
    EXPECT_FALSE(clip->loop);
    // Fatal, because the lines below index both tracks.
    ASSERT_EQ(clip->tracks.size(), 2u);
    const auto& leg = clip->tracks[0];
    EXPECT_EQ(leg.path, "Body/LegL");
    ASSERT_EQ(leg.position.size(), 2u);
    // The first number of a key is its time and the other three are its value: [2, 4, 5, 6] is (4,
    // 5, 6) at 2 s. A key exactly at the clip's length is accepted.
    EXPECT_EQ(leg.position[1].time, 2.0f);
    expectNear(leg.position[1].value, {4, 5, 6});
    ASSERT_EQ(leg.rotation.size(), 1u);
    // Rotation keys are kept as Euler degrees, as written in the file, not as quaternions.
    expectNear(leg.rotation[0].value, {0, 90, 0});
    EXPECT_TRUE(leg.scale.empty());
    // An empty path is legal when it is written out; a track that leaves the key out is refused,
    // as the cases of the next test show.
    EXPECT_EQ(clip->tracks[1].path, "");
    EXPECT_EQ(clip->tracks[1].scale[0].time, 0.5f);
    // Looping is what walk and idle cycles want, so it is the default.
    EXPECT_TRUE(clipOf(R"({"type": "AnimationClip", "length": 1})")->loop);
}

TEST(AnimationClipFile, BrokenClipsNameTheFileAndThePlace) {
    struct Case {
        const char* desc;
        // A piece of the expected message, matched anywhere in it, so a case can pin down the
        // whole wording or just the field or key at fault.
        const char* says;
    };
    // Each description breaks one rule, so the message can only come from that rule. Length must
    // be present, a number and above zero; key times must lie within the clip and not run
    // backwards; a track needs a path of its own and at least one key, and unknown names are
    // refused rather than ignored.
    const Case cases[] = {
        {R"({"type": "AnimationClip"})", "field length"},
        {R"({"type": "AnimationClip", "length": 0})", "field length: expected a length above 0"},
        {R"({"type": "AnimationClip", "length": -1})", "field length"},
        {R"({"type": "AnimationClip", "length": "long"})", "field length"},
        {R"({"type": "AnimationClip", "length": 1, "loop": 1})", "field loop"},
        {R"({"type": "AnimationClip", "length": 1, "name": ""})", "field name"},
        {R"({"type": "AnimationClip", "length": 1, "speed": 2})", "unknown field speed"},
        {R"({"type": "AnimationClip", "length": 1, "tracks": {"path": "A"}})", "field tracks"},
        {R"({"type": "AnimationClip", "length": 1, "tracks": [{"path": "A",
             "position": [[0, 0, 0, 0], [1.5, 1, 0, 0]]}]})",
         "tracks[0] (path \"A\"): position key 1: time 1.5 is outside the clip's 0 to 1"},
        {R"({"type": "AnimationClip", "length": 1, "tracks": [{"path": "A",
             "rotation": [[-0.1, 0, 0, 0]]}]})",
         "rotation key 0: time -0.1 is outside"},
        {R"({"type": "AnimationClip", "length": 1, "tracks": [{"path": "A",
             "scale": [[0.5, 1, 1, 1], [0.25, 2, 2, 2]]}]})",
         "scale key 1: time 0.25 comes before the previous key's 0.5"},
        {R"({"type": "AnimationClip", "length": 1, "tracks": [{"path": "A",
             "position": [[0, 1, 2]]}]})",
         "position key 0: expected [time, x, y, z]"},
        {R"({"type": "AnimationClip", "length": 1, "tracks": [{"path": "A",
             "position": [[0, 1, "up", 2]]}]})",
         "position key 0: expected [time, x, y, z] of numbers"},
        {R"({"type": "AnimationClip", "length": 1, "tracks": [{"path": "A",
             "position": [0, 1, 2, 3]}]})",
         "position key 0"},
        {R"({"type": "AnimationClip", "length": 1, "tracks": [{"path": "A",
             "position": {"t": 0}}]})",
         "position is not a list"},
        {R"({"type": "AnimationClip", "length": 1, "tracks": [{"path": "A"}]})",
         "tracks[0] (path \"A\"): no keys"},
        {R"({"type": "AnimationClip", "length": 1, "tracks": [{"path": "A", "rotation": []}]})",
         "rotation has no keys"},
        {R"({"type": "AnimationClip", "length": 1, "tracks": [{"path": "A",
             "positions": [[0, 0, 0, 0]]}]})",
         "unknown key \"positions\""},
        {R"({"type": "AnimationClip", "length": 1, "tracks": [{"scale": [[0, 1, 1, 1]]}]})",
         "tracks[0] (path \"\"): expected a \"path\""},
        {R"({"type": "AnimationClip", "length": 1, "tracks": [7]})", "tracks[0]: expected"},
        {R"({"type": "AnimationClip", "length": 1, "tracks": [
             {"path": "A", "scale": [[0, 1, 1, 1]]}, {"path": "A", "scale": [[1, 2, 2, 2]]}]})",
         "tracks[1] (path \"A\"): a second track for the same path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desc);
        auto made = eng::animationClipFromDescription(nlohmann::json::parse(c.desc),
                                                      "resources/Anim/walk.json");
        // Fatal, since there is an error to read only when the clip was refused.
        ASSERT_FALSE(made.ok());
        EXPECT_NE(made.error().find("resources/Anim/walk.json"), std::string::npos) << made.error();
        EXPECT_NE(made.error().find(c.says), std::string::npos) << made.error();
    }
}

// The name a clip is played by: its own "name", else the last part of the resource path or the
// scene's asset key, as the file layer names it.
TEST(AnimationClipFile, TakesItsNameFromTheFileOrItsPath) {
    // The process id keeps test processes running at the same time out of each other's directory.
    const auto dir =
        std::filesystem::temp_directory_path() / ("slime-anim-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "resources" / "Anim" / "Walker");
    std::ofstream(dir / "resources/Anim/Walker/stroll.json")
        << R"({"type": "AnimationClip", "length": 1})";
    std::ofstream(dir / "resources/Anim/Walker/named.json")
        << R"({"type": "AnimationClip", "name": "walk", "length": 1})";
    // Three ways to reach a clip: "idle" is described inside the scene, "shared" is a scene key
    // that stands for a resource path, and the component names the third by its resource path
    // directly.
    std::ofstream(dir / "scenes/main.json") << R"({"assets": {
        "idle": {"type": "AnimationClip", "length": 1},
        "shared": "Anim/Walker/stroll"},
        "objects": [{"name": "Walker", "components": [{"type": "Animation",
            "clips": ["idle", "shared", "Anim/Walker/named"], "clip": "idle",
            "playAutomatically": false}]}]})";
    {
        // The inner scope ends the runtime and the provider before the directory under them is
        // removed. Within it, locals go in reverse order, so the registry outlives the provider
        // and the provider outlives the runtime that was given its address.
        eng::TypeRegistry types;
        eng::registerAnimation(types);
        eng::data::FileSceneProvider provider(types, dir);
        eng::addAnimationAssetLoaders(provider);
        eng::Runtime runtime(types);
        // One provider serves both roles: the scene itself and the resource paths its clips refer
        // to.
        runtime.setSceneProvider(&provider);
        runtime.resources().setProvider(&provider);
        eng::LogRecorder logs(runtime.log());
        ASSERT_TRUE(runtime.loadSceneNow("main"))
            << (logs.lines().empty() ? "" : logs.lines()[0].text);
        auto* anim = runtime.findObjectOfType<eng::Animation>();
        ASSERT_NE(anim, nullptr);
        ASSERT_EQ(anim->clips.size(), 3u);
        // The inline clip takes its asset key. The second is named after the last part of its
        // path, "stroll", and not after the scene key "shared". The third has a "name" of its own,
        // which wins over its file name "named".
        EXPECT_EQ(anim->clips[0]->clipName, "idle");
        EXPECT_EQ(anim->clips[1]->clipName, "stroll");
        EXPECT_EQ(anim->clips[2]->clipName, "walk");
        // The derived name is also the one play looks up, not just a label on the clip.
        EXPECT_TRUE(anim->play("stroll"));
        EXPECT_TRUE(provider.checkResource("Anim/Walker/stroll").ok());
    }
    std::filesystem::remove_all(dir);
}

// ---------------------------------------------------------------- playing

class Animating : public test::CoreFixture {
  protected:
    // Builds Walker with Body below it, and LegL and Still below Body, so "Body/LegL" resolves
    // from the object that holds the component. The type is registered before the component is
    // added, and automatic play is off so that a clip runs only when a test starts it.
    Animating() {
        eng::registerAnimation(types);
        walker = &runtime.createObject("Walker");
        body = &runtime.createObject("Body", &walker->transform()).transform();
        leg = &runtime.createObject("LegL", body).transform();
        still = &runtime.createObject("Still", body).transform();
        // No track names this object; a place away from the origin makes a stray write to it
        // visible.
        still->setLocalPosition({7, 7, 7});
        anim = &walker->addComponent<eng::Animation>();
        anim->playAutomatically = false;
    }
    /// A clip of one leg track, added to the walker's clips.
    std::shared_ptr<eng::AnimationClip> legClip(const std::string& name, float length, bool loop,
                                                const std::string& keys) {
        // The clip is put together as JSON text and goes through the real parser. The keys
        // argument is pasted in raw, so it must be one or more complete channel entries, such as
        // "position": [[0, 1, 0, 0]], without a trailing comma.
        auto c = clipOf(R"({"type": "AnimationClip", "name": ")" + name + R"(", "length": )" +
                        std::to_string(length) + R"(, "loop": )" + (loop ? "true" : "false") +
                        R"(, "tracks": [{"path": "Body/LegL", )" + keys + "}]}");
        anim->clips.push_back(c);
        return c;
    }
    /// A leg held at one place for the whole clip.
    std::shared_ptr<eng::AnimationClip> holdAt(const std::string& name, glm::vec3 p) {
        // One key at time 0 is enough, because sampling holds the last key's value until the end
        // of the clip.
        return legClip(name, 1.0f, true,
                       R"("position": [[0, )" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                           ", " + std::to_string(p.z) + "]]");
    }

    // Plain addresses of what the runtime created; the fixture frees none of them.
    eng::GameObject* walker = nullptr;
    eng::Transform* body = nullptr;
    eng::Transform* leg = nullptr;
    eng::Transform* still = nullptr;
    eng::Animation* anim = nullptr;
};

TEST_F(Animating, SamplesBetweenKeysAndHoldsBeforeTheFirstAndAfterTheLast) {
    // Keys at 0.5 and 1.5 of a 2 s clip: before, on, between and after them, once looping
    // (wrapping past the end) and once not (holding the end and stopping).
    const std::string keys = R"("position": [[0.5, 0, 0, 0], [1.5, 10, 0, 0]],
                                "rotation": [[0.5, 0, 0, 0], [1.5, 0, 90, 0]],
                                "scale": [[0.5, 1, 1, 1], [1.5, 3, 3, 3]])";
    // The two clips share their keys and differ only in looping, so any difference past the end
    // comes from that flag.
    legClip("loop", 2.0f, true, keys);
    legClip("once", 2.0f, false, keys);
    struct Case {
        const char* clip;
        float at;
        float x;       // position x, also 90 degrees of turn and 2 of scale per 10
        bool playing;  // after the sample
    };
    // The value runs from 0 at 0.5 s to 10 at 1.5 s, so 1.25 s gives 7.5. Past the end, the
    // looping clip wraps: 3.0 becomes 1.0 and gives 5, and 4.25 becomes 0.25, before the first
    // key, and gives 0. The other clip stops at 2.0 and holds 10.
    const Case cases[] = {
        {"loop", 0.25f, 0.0f, true},  {"loop", 0.5f, 0.0f, true},   {"loop", 1.0f, 5.0f, true},
        {"loop", 1.25f, 7.5f, true},  {"loop", 1.75f, 10.0f, true}, {"loop", 3.0f, 5.0f, true},
        {"loop", 4.25f, 0.0f, true},  {"once", 1.0f, 5.0f, true},   {"once", 1.75f, 10.0f, true},
        {"once", 3.0f, 10.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clip) + " at " + std::to_string(c.at));
        // Playing a clip that is already running starts it again from zero. The cases rely on
        // this: without the restart, 0.5 after 0.25 would sample at 0.75 and give 2.5 instead of
        // 0.
        ASSERT_TRUE(anim->play(c.clip));
        // Moves the clip and writes the pose in the same call, so no frame has to run before the
        // leg is read.
        anim->advance(c.at);
        expectNear(leg->localPosition(), {c.x, 0, 0});
        // Turn and scale follow from x: at x = 5 the leg has turned 45 degrees and its scale is 2.
        EXPECT_TRUE(sameRotation(leg->localRotation(), eng::eulerToQuat({0, c.x * 9.0f, 0})));
        expectNear(leg->localScale(), glm::vec3(1.0f + c.x / 5.0f));
        EXPECT_EQ(anim->isPlaying(), c.playing);
        EXPECT_EQ(anim->isPlaying(c.clip), c.playing);
    }
}

TEST_F(Animating, TurnsTheShortWayBetweenEulerKeys) {
    // Halfway from 0 to 350 degrees is 355 the short way round, not 175.
    legClip("turn", 1.0f, true, R"("rotation": [[0, 0, 0, 0], [1, 0, 350, 0]])");
    ASSERT_TRUE(anim->play("turn"));
    anim->advance(0.5f);
    // Compared as a rotation, because the same turn can be read back as 355 or as -5 degrees.
    EXPECT_TRUE(sameRotation(leg->localRotation(), eng::eulerToQuat({0, 355, 0})))
        << leg->localEulerAngles().y;
}

TEST_F(Animating, WritesOnlyTheChannelsAndObjectsItsTracksName) {
    // Values other than the defaults, so a channel reset to zero position or unit scale would
    // show.
    leg->setLocalPosition({1, 2, 3});
    leg->setLocalScale({2, 2, 2});
    legClip("nod", 1.0f, true, R"("rotation": [[0, 30, 0, 0]])");
    ASSERT_TRUE(anim->play("nod"));
    step(3);
    EXPECT_TRUE(sameRotation(leg->localRotation(), eng::eulerToQuat({30, 0, 0})));
    expectNear(leg->localPosition(), {1, 2, 3});
    expectNear(leg->localScale(), {2, 2, 2});
    expectNear(still->localPosition(), {7, 7, 7});
    // Body lies on the path to the leg but has no track itself, so it must stay where it was.
    expectNear(body->localPosition(), {0, 0, 0});
}

TEST_F(Animating, FramesMoveTheClipOnByTheScaledFrameTime) {
    // At 60 units a second the leg moves one unit per frame, so its x reads as the number of
    // frames played. Later tests reuse this clip for that reason.
    legClip("slide", 1.0f, true, R"("position": [[0, 0, 0, 0], [1, 60, 0, 0]])");
    ASSERT_TRUE(anim->play("slide"));
    step(6);  // the first frame already shows one frame in
    EXPECT_NEAR(anim->time(), 6.0f / 60.0f, kNear);
    expectNear(leg->localPosition(), {6, 0, 0}, 1e-3f);
    // Frames go on running at time scale 0, but they add nothing to the clip's time.
    runtime.time().timeScale = 0.0f;
    step(6);
    expectNear(leg->localPosition(), {6, 0, 0}, 1e-3f);
}

TEST_F(Animating, CrossFadeBlendsFromTheShownPoseWhileTheNewClipRuns) {
    holdAt("idle", {0, 0, 0});
    // Walk moves the leg along z over its second, so its own time shows through the fade.
    legClip("walk", 1.0f, true, R"("position": [[0, 10, 0, 0], [1, 10, 0, 6]])");
    ASSERT_TRUE(anim->play("idle"));
    step(10);
    expectNear(leg->localPosition(), {0, 0, 0});
    ASSERT_TRUE(anim->crossFade("walk", 0.5f));
    // During the fade only the incoming clip counts as playing and as current, although the old
    // pose still shows in the blend.
    EXPECT_TRUE(anim->isPlaying("walk"));
    EXPECT_FALSE(anim->isPlaying("idle"));
    ASSERT_NE(anim->current(), nullptr);
    EXPECT_EQ(anim->current()->clipName, "walk");
    step(15);  // 0.25 s: halfway through the fade, a quarter into walk
    EXPECT_NEAR(anim->weight(), 0.5f, kNear);
    // Walk at 0.25 s stands at x 10, z 1.5. Blended half and half with idle at the origin, that
    // gives x 5, z 0.75.
    expectNear(leg->localPosition(), {5, 0, 0.5f * 1.5f}, 1e-3f);
    step(15);  // the fade is over: walk alone
    EXPECT_NEAR(anim->weight(), 1.0f, kNear);
    expectNear(leg->localPosition(), {10, 0, 3}, 1e-3f);
    step(6);
    expectNear(leg->localPosition(), {10, 0, 3.6f}, 1e-3f);
}

TEST_F(Animating, CrossFadeToTheClipPlayingGoesOnAsItWas) {
    holdAt("idle", {0, 0, 0});
    holdAt("walk", {10, 0, 0});
    ASSERT_TRUE(anim->play("idle"));
    step();
    // The call before the loop starts the fade; the 30 calls inside it must neither restart walk
    // nor begin the fade anew. After 30 frames, 0.5 s, both the fade and the clip's time have
    // reached 0.5 s.
    ASSERT_TRUE(anim->crossFade("walk", 0.5f));
    // A walker asks for its clip every frame: the fade must still end on time.
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(anim->crossFade("walk", 0.5f));
        step();
    }
    EXPECT_NEAR(anim->weight(), 1.0f, kNear);
    EXPECT_NEAR(anim->time(), 0.5f, kNear);
    expectNear(leg->localPosition(), {10, 0, 0}, 1e-3f);
    ASSERT_TRUE(anim->crossFade("walk"));
    EXPECT_NEAR(anim->time(), 0.5f, kNear) << "no restart";
    // Back to idle halfway through a fade starts from the blended pose shown.
    ASSERT_TRUE(anim->crossFade("idle", 0.5f));
    step(15);
    // Halfway back to idle the leg stands at x 5. Half of a one-second fade from there towards 10
    // gives 7.5; a fade that started from idle's own pose would give 5.
    ASSERT_TRUE(anim->crossFade("walk", 1.0f));
    step(30);
    expectNear(leg->localPosition(), {7.5f, 0, 0}, 1e-3f);
}

TEST_F(Animating, AClipThatEndedPlaysAgainOnCrossFade) {
    legClip("wave", 0.5f, false, R"("position": [[0, 0, 0, 0], [0.5, 5, 0, 0]])");
    ASSERT_TRUE(anim->play("wave"));
    // 40 frames are about 0.67 s, past the clip's 0.5 s, so it has ended and holds its last key.
    step(40);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(anim->current()->clipName, "wave") << "still names the clip last played";
    expectNear(leg->localPosition(), {5, 0, 0});
    // Cross-fading to a clip still running leaves its time alone, but one that has ended starts
    // from zero. With a fade of 0 the new pose shows at once: six frames are 0.1 s of 0.5 s, so x
    // is 1.
    ASSERT_TRUE(anim->crossFade("wave", 0.0f));
    EXPECT_TRUE(anim->isPlaying("wave"));
    step(6);
    expectNear(leg->localPosition(), {1, 0, 0}, 1e-3f);
}

TEST_F(Animating, UnknownNamesAreRefusedWithALineAndChangeNothing) {
    holdAt("idle", {1, 0, 0});
    ASSERT_TRUE(anim->play("idle"));
    step(3);
    for (const bool fade : {false, true}) {
        SCOPED_TRACE(fade ? "crossFade" : "play");
        // Emptied on each pass, so the line logged by play cannot satisfy the check on crossFade.
        logs.clear();
        EXPECT_FALSE(fade ? anim->crossFade("run", 0.2f) : anim->play("run"));
        EXPECT_TRUE(logs.containsError("no clip \"run\""))
            << (logs.lines().empty() ? "" : logs.lines()[0].text);
        EXPECT_TRUE(logs.containsError("\"idle\"")) << "says what it has";
        EXPECT_TRUE(anim->isPlaying("idle"));
    }
    EXPECT_FALSE(anim->isPlaying("run"));
    step();
    expectNear(leg->localPosition(), {1, 0, 0});
}

TEST_F(Animating, ATrackWithoutItsObjectIsSkippedWithOneLine) {
    auto c = clipOf(R"({"type": "AnimationClip", "name": "walk", "length": 1, "tracks": [
        {"path": "Body/Tail", "position": [[0, 9, 9, 9]]},
        {"path": "Body/LegL", "position": [[0, 3, 0, 0]]}]})");
    anim->clips.push_back(c);
    holdAt("idle", {0, 0, 0});
    // Runs walk, idle, walk with two frames each. The missing object is met on several frames and
    // again when walk restarts, yet it must be reported once. Ending on walk leaves its pose on
    // the leg for the last check.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(anim->crossFade(i % 2 ? "idle" : "walk", 0.0f));
        step(2);
    }
    int lines = 0;
    for (const auto& l : logs.lines()) lines += l.text.find("Body/Tail") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(logs.containsError("clip \"walk\""));
    // The tracks that resolve still play.
    expectNear(leg->localPosition(), {3, 0, 0});
}

TEST_F(Animating, PlaysItsClipAtStartWhenAskedTo) {
    for (const bool automatically : {true, false}) {
        SCOPED_TRACE(automatically);
        // A new object for each pass, since the choice to play is made when the component starts.
        // Clip and flag are set before the first frame, so they are in place by then.
        eng::GameObject& other = runtime.createObject("Other");
        runtime.createObject("LegL", &runtime.createObject("Body", &other.transform()).transform());
        auto& a = other.addComponent<eng::Animation>();
        // Only the single clip field is set and the list stays empty; the clip must still be found
        // by its name.
        a.clip = clipOf(R"({"type": "AnimationClip", "name": "idle", "length": 1,
            "tracks": [{"path": "Body/LegL", "position": [[0, 4, 0, 0]]}]})");
        a.playAutomatically = automatically;
        step();
        EXPECT_EQ(a.isPlaying("idle"), automatically);
        expectNear(other.transform().find("Body/LegL")->localPosition(),
                   automatically ? glm::vec3(4, 0, 0) : glm::vec3(0));
        runtime.destroy(other);
        step();
    }
}

// Poses land after update and the tweens, so a script's or a tween's write to an animated
// channel is overwritten, and late update sees this frame's pose.
TEST_F(Animating, WritesAfterUpdateAndTweensAndBeforeLateUpdate) {
    eng::Tweens tweens(runtime);  // leaves the runtime when it goes
    runtime.addModule(tweens);
    legClip("slide", 1.0f, true, R"("position": [[0, 0, 0, 0], [1, 60, 0, 0]])");
    ASSERT_TRUE(anim->play("slide"));
    test::Probe& probe = runtime.createObject("Probe").addComponent<test::Probe>();
    float seenLate = -1.0f;
    // Runs every frame, so x would read -100 in late update if poses were written before update.
    probe.whenUpdate = [&](test::Probe&) { leg->setLocalPosition({-100, 0, 0}); };
    probe.whenLateUpdate = [&](test::Probe&) { seenLate = leg->localPosition().x; };
    // The tween lasts six frames and is still running at the end of the three stepped here. The
    // final check expects y at 0, so the pose has to be written after the tween.
    tweens.moveLocalY(*leg, 50.0f, 0.1f);
    step(3);
    EXPECT_NEAR(seenLate, 3.0f, 1e-3f);
    expectNear(leg->localPosition(), {3, 0, 0}, 1e-3f);
}

TEST_F(Animating, OnlyEnabledAnimationsOnActiveObjectsMove) {
    legClip("slide", 1.0f, true, R"("position": [[0, 0, 0, 0], [1, 60, 0, 0]])");
    ASSERT_TRUE(anim->play("slide"));
    step(2);
    anim->setEnabled(false);
    step(5);
    // Two frames played before the component was turned off, so x stays at 2 through the five that
    // follow.
    expectNear(leg->localPosition(), {2, 0, 0}, 1e-3f);
    anim->setEnabled(true);
    // The component is enabled again here, so only the inactive object holds the clip back.
    walker->setActive(false);
    step(5);
    walker->setActive(true);
    step();
    // The clip's time stood still while it was off.
    expectNear(leg->localPosition(), {3, 0, 0}, 1e-3f);
    EXPECT_NEAR(anim->time(), 3.0f / 60.0f, kNear);
}

TEST_F(Animating, StopLeavesThePoseAndTheClipNamed) {
    legClip("slide", 1.0f, true, R"("position": [[0, 0, 0, 0], [1, 60, 0, 0]])");
    ASSERT_TRUE(anim->play("slide"));
    step(2);
    anim->stop();
    step(3);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FALSE(anim->isPlaying("slide"));
    // Stopping neither rewinds the clip nor puts the leg back: it keeps x 2 from the two frames
    // played.
    expectNear(leg->localPosition(), {2, 0, 0}, 1e-3f);
    ASSERT_NE(anim->current(), nullptr);
    EXPECT_EQ(anim->current()->clipName, "slide");
}

TEST_F(Animating, ReflectsItsFieldsAndWhatItPlays) {
    const eng::TypeInfo& type = anim->type();
    for (const char* name : {"clips", "clip", "playAutomatically"}) {
        const eng::FieldInfo* f = type.findField(name);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_FALSE(f->readOnly) << name;
    }
    const eng::FieldInfo* current = type.findField("currentClip");
    const eng::FieldInfo* playing = type.findField("isPlaying");
    ASSERT_NE(current, nullptr);
    ASSERT_NE(playing, nullptr);
    EXPECT_TRUE(current->readOnly);
    EXPECT_TRUE(playing->readOnly);
    const eng::Component* c = anim;
    // Both lambdas read through the reflected field on each call, so the same check works before
    // and after play.
    auto text = [&] { return *current->get(c).as<std::string>(); };
    auto flag = [&] { return *playing->get(c).as<bool>(); };
    EXPECT_EQ(text(), "");
    EXPECT_FALSE(flag());
    holdAt("idle", {0, 0, 0});
    ASSERT_TRUE(anim->play("idle"));
    EXPECT_EQ(text(), "idle");
    EXPECT_TRUE(flag());
    // Writing to a read-only field is refused through the return value.
    EXPECT_FALSE(current->set(anim, eng::Value(std::string("walk"))));
}

}  // namespace
