// Tool dragging on the small bench scene `tooldragtest`: weights from the proxies' heights, the
// glide back, the sound with the grab, touches that hold no handle, and the mends for bad
// data; then the bench's input scripts played whole through the runner.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "game/activities/shared/BlendTracker.h"
#include "game/activities/shared/ToolDragger.h"
#include "player/ScriptRunner.h"
#include "tests/game/activities/ActivityFixture.h"

namespace test {
namespace {

using Phase = eng::TouchPhase;

// Each test calls load() first; the three pointers below are null until then, belong to the loaded
// scene, and are replaced when load() runs again in the same test.
class ToolDraggerTest : public ActivityFixture {
  protected:
    // Runs no step of its own, so a test can blank a field before the first frame. A failed
    // ASSERT_TRUE leaves just this helper, not the calling test, which would then go on with null
    // pointers.
    void load() {
        ASSERT_TRUE(rt().loadSceneNow("tooldragtest"));
        dragger = rt().findObjectOfType<game::ToolDragger>();
        slime = rt().find("/Slime")->getComponent<eng::SkinnedMeshRenderer>();
        sound = rt().find("/GameManager")->getComponent<eng::AudioSource>();
    }
    // A knob is inactive while nobody holds its handle, and this lookup still finds it. The result
    // is dereferenced unchecked, so the handle must have a knob: "/3" has none.
    eng::GameObject& knob(const char* handle) {
        return *rt().find(std::string("/") + handle + "/knob", true);
    }
    // Projects the object's world position through the main camera and drops the depth, so touches
    // follow the scene's layout instead of fixed pixels.
    glm::vec2 screenOf(const char* path) {
        const eng::Camera* camera = eng::Camera::main(rt());
        return glm::vec2(camera->worldToScreenPoint(rt().find(path)->transform().position()));
    }
    // Steps one frame for each phase, so a Began has been handled before the Moved or Ended that
    // follows is queued. Finger 0 is used throughout.
    void touch(Phase phase, glm::vec2 at) {
        rt().input().queueTouch(0, phase, at);
        step();
    }
    // Counts the matching lines instead of asking whether one exists, because several tests check
    // that an error is said exactly once.
    int errorsWith(std::string_view fragment) const {
        return static_cast<int>(std::count_if(logs.lines().begin(), logs.lines().end(),
                                              [&](const eng::LogRecorder::Line& l) {
                                                  return l.level == eng::LogLevel::Error &&
                                                         l.text.find(fragment) != std::string::npos;
                                              }));
    }

    game::ToolDragger* dragger = nullptr;
    eng::SkinnedMeshRenderer* slime = nullptr;
    eng::AudioSource* sound = nullptr;
};

TEST_F(ToolDraggerTest, EachWeightIsAHundredTimesItsProxysLocalHeightUnclamped) {
    load();
    step();
    dragger->isSelected = true;  // held: nothing glides, so the heights stay as set
    // Values below 0 and above 1 would show a clamp at either end: -0.4 must give handle 0 a
    // weight of -40, and 2.5 must give handle 2 a weight of 750.
    const float heights[] = {0.35f, 1.2f, -0.4f, 0.0f, 2.5f};
    const char* handles[] = {"0", "1", "2"};
    for (float y : heights) {
        for (int i = 0; i < 3; ++i) {
            // The factor i + 1 gives the handles different heights, so a tracker driving the wrong
            // shape shows up: 1.2 becomes weights 120, 240 and 360.
            knob(handles[i]).transform().setLocalPosition({0.0f, y * (i + 1), 0.0f});
        }
        step();
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(slime->getBlendShapeWeight(i), y * (i + 1) * 100.0f)
                << "handle " << i << " at " << y * (i + 1);
        }
    }
    EXPECT_FLOAT_EQ(slime->getBlendShapeWeight(3), 0.0f) << "no handle drives shape 3";
}

TEST_F(ToolDraggerTest, ProxiesGlideBackByFiveTimesTheFrameTimeAtMostAllTheWay) {
    load();
    step();
    struct Case {
        float dt;
        float fraction;  ///< of the way home in one frame
    };
    // The fraction is five times dt, capped at 1: 0.05 s gives 0.25, 0.2 s just reaches home, 0.35
    // s would give 1.75 but stops there, and a zero frame moves nothing.
    const Case cases[] = {
        {1.0f / 60.0f, 5.0f / 60.0f}, {0.05f, 0.25f}, {0.2f, 1.0f}, {0.35f, 1.0f}, {0.0f, 0.0f}};
    const glm::vec3 from{0.3f, 0.6f, -0.2f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        eng::Transform& k = knob("0").transform();
        k.setLocalPosition(from);
        // Steps the runtime directly because the frame time is what varies here.
        rt().step(c.dt);
        // With a fraction of 0.25 the knob goes from (0.3, 0.6, -0.2) to (0.225, 0.45, -0.15).
        const glm::vec3 want = from + (glm::vec3(0.0f) - from) * c.fraction;
        EXPECT_FLOAT_EQ(k.localPosition().x, want.x);
        EXPECT_FLOAT_EQ(k.localPosition().y, want.y);
        EXPECT_FLOAT_EQ(k.localPosition().z, want.z);
        // The weight is taken from the height before this frame's glide: it reads 60 although the
        // knob may already be at 0.45. Swapping the two steps in the tracker would break this.
        EXPECT_FLOAT_EQ(slime->getBlendShapeWeight(0), from.y * 100.0f) << "a frame behind";
    }
    // While any handle is held, none glides.
    dragger->isSelected = true;
    // Knob 2 is checked although no particular handle was grabbed: the one isSelected flag holds
    // back the glide of the whole set.
    knob("2").transform().setLocalPosition(from);
    step(10);
    EXPECT_EQ(knob("2").transform().localPosition(), from);
}

TEST_F(ToolDraggerTest, TheSoundComesWithTheGrabAndGoesWithTheFingerLiftedOrCancelled) {
    load();
    step(2);
    // The second pass also shows that a handle can be grabbed again after a release.
    for (Phase last : {Phase::Ended, Phase::Canceled}) {
        SCOPED_TRACE(eng::toString(last));
        touch(Phase::Began, screenOf("/1"));
        EXPECT_TRUE(dragger->isSelected);
        EXPECT_EQ(dragger->blendIndex, 1);
        // Velk refers to the knob of the grabbed handle, not to the handle that was touched.
        EXPECT_EQ(dragger->Velk.get(), &knob("1"));
        EXPECT_TRUE(knob("1").activeSelf());
        EXPECT_TRUE(sound->isPlaying());
        touch(Phase::Moved, screenOf("/1") + glm::vec2(0, 150));
        // A loose bound, since the exact height reached depends on the camera: above 50 means the
        // knob rose more than 0.5 in local units.
        EXPECT_GT(slime->getBlendShapeWeight(1), 50.0f) << "pulled up with the finger";
        touch(last, screenOf("/1") + glm::vec2(0, 150));
        EXPECT_FALSE(dragger->isSelected);
        EXPECT_FALSE(knob("1").activeSelf());
        EXPECT_FALSE(sound->isPlaying());
    }
    // A sound already playing is not started again by a grab.
    sound->play();
    // Moves the playback position well away from zero, so that a restart by the grab would show as
    // a smaller time below.
    step(30);
    const float before = sound->time();
    touch(Phase::Began, screenOf("/0"));
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_GT(sound->time(), before) << "it played on from where it was";
    touch(Phase::Ended, screenOf("/0"));
}

TEST_F(ToolDraggerTest, ATouchThatBeginsOnNoHandleHoldsNothing) {
    load();
    step(2);
    struct Case {
        const char* what;
        const char* target;  ///< null: empty space
    };
    // Each target fails in a different way: a name that is no number, a number lacking its knob, a
    // number beyond the slime's shapes, a collider that is no handle, and no hit at all.
    const Case cases[] = {
        {"a rock, named with no number", "/Rock"},
        {"a number with no drag proxy", "/3"},
        {"a number the slime has no shape for", "/9"},
        {"the slime itself", "/Slime"},
        {"empty space", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A marker value: none of the targets is handle 2, so a refused touch that still wrote its
        // number would be noticed.
        dragger->blendIndex = 2;
        const glm::vec2 at = c.target ? screenOf(c.target) : glm::vec2(60, 1860);
        touch(Phase::Began, at);
        EXPECT_FALSE(dragger->isSelected);
        EXPECT_EQ(dragger->blendIndex, 2);
        EXPECT_FALSE(dragger->Velk);
        EXPECT_FALSE(sound->isPlaying());
        // Handle 3 is left out because it has no knob to look up; 9 has one, although the slime
        // lacks a shape for it.
        for (const char* h : {"0", "1", "2", "9"}) EXPECT_FALSE(knob(h).activeSelf()) << h;
        // Dragging and lifting after a refused start must not turn into a hold, so the weights are
        // compared with exactly zero.
        touch(Phase::Moved, at + glm::vec2(0, 300));
        touch(Phase::Ended, at + glm::vec2(0, 300));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(slime->getBlendShapeWeight(i), 0.0f);
    }
}

TEST_F(ToolDraggerTest, AColourWithoutAMaterialKeepsTheAuthoredLook) {
    struct Case {
        int colour;
        const char* material;
        bool error;
    };
    // 6 and 7 sit on either side of the upper end of the colours and -1 lies below the lower one.
    // Pink is the look the scene was authored with, so it is what remains when the colour has no
    // material.
    const Case cases[] = {{3, "Slime/Materials/Sky", false},
                          {6, "Slime/Materials/Galaxy", false},
                          {7, "Slime/Materials/Pink", true},
                          {-1, "Slime/Materials/Pink", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        logs.clear();
        // Set before the scene is loaded, so that the new dragger finds the colour when it starts.
        game::SelectColor::colorVal = c.colour;
        load();
        step();
        EXPECT_EQ(slime->sharedMaterial()->name, c.material);
        EXPECT_EQ(errorsWith("ToolDragger: no material for colour " + std::to_string(c.colour)),
                  c.error ? 1 : 0);
    }
}

TEST_F(ToolDraggerTest, MissingPartsAreSaidOnceAndTheRestGoesOn) {
    load();
    // Blanked between the load and the first step, so the components meet the missing references
    // from their first frame on.
    dragger->slimeS = {};
    auto* tracker = rt().find("/1")->getComponent<game::BlendTracker>();
    tracker->h = {};
    // Two frames, so that an error repeated each frame would be counted twice.
    step(2);
    EXPECT_EQ(errorsWith("BlendTracker /1: no ToolDragger h"), 1);
    // Grabbing twice separates an error said once from one said at each grab.
    for (int grab = 0; grab < 2; ++grab) {
        touch(Phase::Began, screenOf("/1"));
        EXPECT_TRUE(dragger->isSelected) << "held without a sound";
        touch(Phase::Ended, screenOf("/1"));
    }
    EXPECT_EQ(errorsWith("ToolDragger: no slimeS"), 1);
    // The tracker without its dragger never sees the hold: its proxy glides home even held.
    dragger->isSelected = true;
    knob("1").transform().setLocalPosition({0, 1, 0});
    step();
    EXPECT_LT(knob("1").transform().localPosition().y, 1.0f);
    // A tracker that cannot drive anything said so once, at start, and stays idle.
    EXPECT_EQ(errorsWith("BlendTracker /9: blend shape 9 is not one of the 4"), 1);
    // Handles 3 and 9 are broken in the scene itself, unlike handle 1, which this test broke
    // above.
    EXPECT_EQ(errorsWith("BlendTracker /3: no drag proxy"), 1);
}

TEST_F(ToolDraggerTest, ADraggerWithoutItsSlimeStillHoldsHandles) {
    load();
    // With no slime there are no weights to read, so the test checks the hold alone: the index
    // still comes from the touched handle's name.
    dragger->selectedBlend = {};
    step(2);
    EXPECT_EQ(errorsWith("ToolDragger: no selectedBlend"), 1);
    touch(Phase::Began, screenOf("/2"));
    EXPECT_TRUE(dragger->isSelected);
    EXPECT_EQ(dragger->blendIndex, 2);
    touch(Phase::Ended, screenOf("/2"));
}

// nameNumber is static and needs no scene, hence a plain TEST.
TEST(ToolDraggerNames, AHandleNameIsAWholeDecimalNumber) {
    struct Case {
        const char* name;
        std::optional<int> number;
    };
    // The whole text must be used up, so "1a" fails, and so does " 1", whose leading space many
    // parsers would skip. A value too large for an int gives no number instead of a wrapped one.
    const Case cases[] = {{"0", 0},
                          {"12", 12},
                          {"-3", -3},
                          {"+4", 4},
                          {"", std::nullopt},
                          {"1a", std::nullopt},
                          {" 1", std::nullopt},
                          {"knob", std::nullopt},
                          {"99999999999", std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(game::ToolDragger::nameNumber(c.name), c.number) << '"' << c.name << '"';
    }
}

// ---- the bench's input scripts ------------------------------------------------------------

namespace fs = std::filesystem;

// Uses no ActivityFixture, because the script runner loads and steps the scene itself.
class ToolDragScripts : public ::testing::Test {
  protected:
    ToolDragScripts() {
        // The process id and test name keep test processes running side by side out of each
        // other's traces.
        dir = fs::temp_directory_path() /
              ("slime-tooldrag-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Statics such as the chosen colour outlive a test, so they are reset here and again in
        // the destructor, for whichever test comes next.
        registered.types.restoreStatics();
    }
    ~ToolDragScripts() override {
        fs::remove_all(dir);
        registered.types.restoreStatics();
    }
    /// Plays assets/scripts/tooldrag/NAME.json; returns its trace events.
    std::vector<nlohmann::json> play(const std::string& name, player::RunReport& report) {
        // The trace holds one JSON object a line and is read back after the run. Successive plays
        // in a test share one path, so each trace must replace the last: the check for no drags
        // after "pull" relies on it.
        player::RunOptions options;
        options.assetsDir = repoAssets();
        options.traceFile = dir / "trace.jsonl";
        player::ScriptRunner runner(registered.types, options);
        report = runner.runFile(repoAssets() / "scripts" / "tooldrag" / (name + ".json"));
        std::ifstream in(options.traceFile);
        std::vector<nlohmann::json> out;
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }

    fs::path dir;
    Registered registered;
};

TEST_F(ToolDragScripts, PullingAndTouchingBesideTheHandlesPlayThrough) {
    for (const char* name : {"pull", "notHandles"}) {
        SCOPED_TRACE(name);
        player::RunReport report;
        const auto trace = play(name, report);
        EXPECT_EQ(report.exitCode, player::kExitPassed) << report.message;
        std::vector<std::string> errors, drags;
        for (const auto& e : trace) {
            if (e["kind"] == "log" && e["level"] == "error") errors.push_back(e["text"]);
            // Joins operation and object path into one string, so that a single comparison checks
            // which knobs were dragged and in what order.
            if (e["kind"] == "gestures")
                drags.push_back(e["op"].get<std::string>() + " " + e["object"].get<std::string>());
        }
        // The bench's two broken handles say so once each; nothing else goes wrong.
        EXPECT_EQ(errors.size(), 2u) << (errors.empty() ? "" : errors.back());
        if (std::string(name) == "pull") {
            // The exact order also shows that the first drag ended before the second began.
            EXPECT_EQ(drags, (std::vector<std::string>{"dragStart /1/knob", "dragEnd /1/knob",
                                                       "dragStart /2/knob", "dragEnd /2/knob"}));
        } else {
            // The streamed message is evaluated only when the check fails, so front() is never
            // called on an empty vector.
            EXPECT_TRUE(drags.empty()) << drags.front();
        }
    }
}

}  // namespace
}  // namespace test
