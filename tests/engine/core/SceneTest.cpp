// Scene loads through a provider of scenes built in code: when a load activates, what an
// unload takes and keeps, how a held asynchronous load waits, and what a bad name does.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Runtime.h"
#include "tests/support/CoreFixture.h"
#include "tests/support/FakeSceneProvider.h"

namespace {

using test::Lines;
using test::linesOf;
using test::only;
using test::Probe;

/// Looks up another object of its scene in awake, as scripts do to wire themselves up.
struct Seeker : Probe {
    void awake() override {
        // Notes "awake finds Shelf" or "awake finds no Shelf", so a failed lookup leaves a line of
        // its own instead of silence.
        note(std::string("awake finds ") + (runtime().find(label) ? "" : "no ") + label);
    }
};

//  Kitchen (build index 0): Bowl [Probe] { slime [Probe] }, Table [Probe]
//  Garden  (build index 1): Pot [Probe]
//  Attic   (build index 2): Seeker (looks for "Shelf"), Shelf [Probe]
//  Broken  (build index 3): refused when checked
class Scenes : public test::CoreFixture {
  protected:
    Scenes() {
        types.add<Seeker, Probe>("Seeker");
        // Each builder creates its objects without waking them and returns the roots alone; slime
        // is reached through Bowl's transform. The order of the add calls gives the build indices,
        // so Kitchen is 0 and Garden is 1.
        scenes.add("Kitchen", [](eng::Runtime& rt, eng::Scene& scene) {
            eng::GameObject& bowl = rt.newObject("Bowl", nullptr, &scene);
            test::newHeld<Probe>(rt, bowl);
            eng::GameObject& slime = rt.newObject("slime", &bowl.transform(), &scene);
            test::newHeld<Probe>(rt, slime);
            eng::GameObject& table = rt.newObject("Table", nullptr, &scene);
            test::newHeld<Probe>(rt, table);
            return std::vector<eng::GameObject*>{&bowl, &table};
        });
        scenes.add("Garden", [](eng::Runtime& rt, eng::Scene& scene) {
            eng::GameObject& pot = rt.newObject("Pot", nullptr, &scene);
            test::newHeld<Probe>(rt, pot);
            return std::vector<eng::GameObject*>{&pot};
        });
        scenes.add("Attic", [](eng::Runtime& rt, eng::Scene& scene) {
            // Seeker is built and listed ahead of Shelf on purpose. Its awake can find Shelf only
            // if the whole scene exists before the first object wakes.
            eng::GameObject& seeker = rt.newObject("Seeker", nullptr, &scene);
            // The label can still be set here because a held component has not had its awake yet,
            // and awake reads it.
            test::newHeld<Seeker>(rt, seeker).label = "Shelf";
            eng::GameObject& shelf = rt.newObject("Shelf", nullptr, &scene);
            test::newHeld<Probe>(rt, shelf);
            return std::vector<eng::GameObject*>{&seeker, &shelf};
        });
        scenes.addBroken("Broken", "line 3: a component without a type");
        runtime.setSceneProvider(&scenes);
        // Keeps scene events as text such as "load Garden @2", the number being the frame of the
        // event, so that order and timing can be compared in one list.
        runtime.trace().addListener([this](const nlohmann::json& e) {
            if (e["kind"] == "scene") {
                sceneEvents.push_back(e["event"].get<std::string>() + " " +
                                      e["name"].get<std::string>() + " @" +
                                      std::to_string(e["frame"].get<long long>()));
            }
        });
    }

    /// Steps until the held load has read its scene (a worker thread reads it).
    void waitUntilRead(const eng::AsyncLoad& load) {
        // Allows up to 2000 tries with a pause of at least 1 ms each, since the reading thread
        // runs on real time and not on frames. An unknown number of frames passes here, so callers
        // must count frames from a later point.
        for (int i = 0; i < 2000 && load.progress() < 0.9f; ++i) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // 0.9 is where a load stands once it is read but not yet activated. A failed ASSERT leaves
        // this helper and not the test that called it.
        ASSERT_EQ(load.progress(), 0.9f) << "the scene was never read";
    }

    test::FakeSceneProvider scenes;
    std::vector<std::string> sceneEvents;
};

TEST_F(Scenes, LoadSceneNowBuildsEveryObjectThenWakesThem) {
    ASSERT_TRUE(runtime.loadSceneNow("Kitchen"));
    EXPECT_EQ(runtime.activeScene().name(), "Kitchen");
    EXPECT_EQ(runtime.activeScene().buildIndex(), 0);
    // No frame is stepped: waking is part of the call. The order is depth first, each object's
    // awake and onEnable together, then its children, then the next root.
    EXPECT_EQ(record.take(), (Lines{"Bowl.awake", "Bowl.onEnable", "slime.awake", "slime.onEnable",
                                    "Table.awake", "Table.onEnable"}));
    EXPECT_EQ(runtime.find("/Bowl/slime")->scene(), &runtime.activeScene());
}

TEST_F(Scenes, EveryObjectOfASceneIsFindableFromTheFirstAwake) {
    ASSERT_TRUE(runtime.loadSceneNow("Attic"));
    // Filtering for both wordings makes a failed lookup show up as the wrong line and not as an
    // empty list.
    EXPECT_EQ(only(record.take(), {"awake finds Shelf", "awake finds no Shelf"}),
              Lines{"Seeker.awake finds Shelf"});
}

TEST_F(Scenes, LoadSceneActivatesInTheNextFrameAfterTheOldSceneIsGone) {
    ASSERT_TRUE(runtime.loadSceneNow("Kitchen"));
    step();
    Probe& table = *runtime.find("Table")->getComponent<Probe>();
    eng::Ref<eng::GameObject> bowl(runtime.find("Bowl"));
    // Asks for the load from inside a frame, while the scene to be replaced is still updating. The
    // hook fires once, since Table is destroyed before the next frame's updates.
    table.whenUpdate = [this](Probe&) { EXPECT_TRUE(runtime.loadScene("Garden")); };
    // The request is made in the update of the coming frame, hence the + 1.
    const long long loadFrame = frameCount() + 1;
    sceneEvents.clear();

    Lines f = frame();
    // For the rest of the asking frame the old scene stays whole and active, and nothing of the
    // new one wakes.
    EXPECT_EQ(linesOf("Pot", f), Lines{});
    EXPECT_EQ(runtime.activeScene().name(), "Kitchen");
    EXPECT_TRUE(bowl);

    f = frame();
    // The old scene goes root by root: the whole Bowl tree is disabled before any of it is
    // destroyed, then Table follows. Pot wakes after that and still gets its start and first
    // update in this frame.
    EXPECT_EQ(only(f, {"onDisable", "onDestroy", "awake", "onEnable", "start", "update"}),
              (Lines{"Bowl.onDisable", "slime.onDisable", "Bowl.onDestroy", "slime.onDestroy",
                     "Table.onDisable", "Table.onDestroy", "Pot.awake", "Pot.onEnable", "Pot.start",
                     "Pot.update"}));
    EXPECT_EQ(runtime.activeScene().name(), "Garden");
    EXPECT_FALSE(bowl);
    EXPECT_EQ(runtime.find("Table", true), nullptr);
    // If the request falls in frame 2, the events read "load Garden @2", "unload Kitchen @3" and
    // "activate Garden @3".
    const std::string at = " @" + std::to_string(loadFrame);
    const std::string next = " @" + std::to_string(loadFrame + 1);
    EXPECT_EQ(sceneEvents, (std::vector<std::string>{"load Garden" + at, "unload Kitchen" + next,
                                                     "activate Garden" + next}));
}

TEST_F(Scenes, UnloadKeepsObjectsMarkedToSurviveLoads) {
    ASSERT_TRUE(runtime.loadSceneNow("Kitchen"));
    eng::GameObject& table = *runtime.find("Table");
    runtime.dontDestroyOnLoad(table);
    // Marking a child keeps its whole tree.
    runtime.dontDestroyOnLoad(*runtime.find("/Bowl/slime"));
    step();
    record.clear();

    ASSERT_TRUE(runtime.loadScene("Garden"));
    step();
    EXPECT_EQ(only(record.take(), {"onDestroy"}), Lines{});
    // The same address shows that the object was kept and not built again. It now belongs to the
    // persistent scene, which is why unloading Kitchen passes it by.
    EXPECT_EQ(runtime.find("Table"), &table);
    EXPECT_TRUE(table.scene()->isPersistent());
    EXPECT_NE(runtime.find("/Bowl/slime"), nullptr);
    EXPECT_EQ(runtime.activeScene().name(), "Garden");
    Lines updates = only(frame(), {"update"});
    // The order of updates between kept and new objects is not under test, so the lines are
    // sorted. Capitals sort before small letters, which puts slime last.
    std::sort(updates.begin(), updates.end());
    EXPECT_EQ(updates, (Lines{"Bowl.update", "Pot.update", "Table.update", "slime.update"}));
}

TEST_F(Scenes, HeldAsyncLoadWaitsThenActivatesTheFrameAfterItIsAllowed) {
    ASSERT_TRUE(runtime.loadSceneNow("Kitchen"));
    step();
    auto load = runtime.loadSceneAsync("Garden");
    // Must be set before the next step, because a load that is allowed to activate does so in the
    // next frame.
    load->allowSceneActivation = false;
    waitUntilRead(*load);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(linesOf("Pot", frame()), Lines{});
        EXPECT_EQ(load->progress(), 0.9f);
    }
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(runtime.activeScene().name(), "Kitchen");
    EXPECT_NE(runtime.find("Bowl"), nullptr);

    Probe& table = *runtime.find("Table")->getComponent<Probe>();
    long long allowedIn = 0;
    table.whenUpdate = [&](Probe&) {
        // Zero means not allowed yet. The guard keeps the number of the frame that first gave
        // permission, which the check below counts from.
        if (allowedIn) return;
        load->allowSceneActivation = true;
        allowedIn = frameCount();
    };
    // Permission given during update comes too late for this same frame, so Pot must not wake yet.
    EXPECT_EQ(linesOf("Pot", frame()), Lines{});
    EXPECT_FALSE(load->isDone());

    const Lines next = frame();
    EXPECT_EQ(frameCount(), allowedIn + 1);
    EXPECT_EQ(only(linesOf("Pot", next), {"awake"}), Lines{"Pot.awake"});
    EXPECT_TRUE(load->isDone());
    EXPECT_FALSE(load->failed());
    EXPECT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(runtime.activeScene().name(), "Garden");
}

TEST_F(Scenes, AllowedAsyncLoadActivatesInTheNextFrame) {
    ASSERT_TRUE(runtime.loadSceneNow("Kitchen"));
    auto load = runtime.loadSceneAsync(1);
    // The read gets a single frame and no polling, unlike the held load above. The frame must
    // therefore finish the read of an allowed load before it activates the scene.
    EXPECT_EQ(only(frame(), {"awake"}), Lines{"Pot.awake"});
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(runtime.activeScene().name(), "Garden");
    EXPECT_EQ(runtime.activeScene().buildIndex(), 1);
}

TEST_F(Scenes, BadNamesLogAndKeepTheCurrentScene) {
    ASSERT_TRUE(runtime.loadSceneNow("Kitchen"));
    step();
    // Each load returns true if the bad request was wrongly accepted. The asynchronous cases hand
    // back an object instead of a bool, so they are turned into one: true unless the load is both
    // done and failed.
    struct Case {
        const char* what;
        std::function<bool(eng::Runtime&)> load;
        const char* logged;
    };
    const Case cases[] = {
        {"unknown name", [](eng::Runtime& rt) { return rt.loadScene("Nowhere"); }, "Nowhere"},
        {"unknown index", [](eng::Runtime& rt) { return rt.loadScene(42); }, "42"},
        {"broken scene", [](eng::Runtime& rt) { return rt.loadScene("Broken"); }, "line 3"},
        {"unknown async",
         [](eng::Runtime& rt) {
             // An unknown name fails within the call, so the result is checked without a step. The
             // broken scene below fails when it is read, so that case steps one frame first.
             auto load = rt.loadSceneAsync("Nowhere");
             return !(load->isDone() && load->failed());
         },
         "Nowhere"},
        {"broken async",
         [](eng::Runtime& rt) {
             auto load = rt.loadSceneAsync("Broken");
             rt.step(test::kFrame);
             return !(load->isDone() && load->failed());
         },
         "line 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logs.clear();
        record.clear();
        EXPECT_FALSE(c.load(runtime));
        EXPECT_TRUE(logs.containsError(c.logged));
        // An accepted load would activate in the next frame, so two frames give a wrongly queued
        // one time to replace Kitchen before the checks.
        step(2);
        EXPECT_EQ(runtime.activeScene().name(), "Kitchen");
        EXPECT_NE(runtime.find("/Bowl/slime"), nullptr);
        EXPECT_EQ(only(record.take(), {"onDestroy"}), Lines{});
    }
}

}  // namespace
