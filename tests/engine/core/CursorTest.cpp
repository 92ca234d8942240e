// The cursor's look (shown, locked): what every scene activation resets, and the trace lines
// that tell a change, written once at the end of the frame that made it.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Runtime.h"
#include "tests/support/CoreFixture.h"
#include "tests/support/FakeSceneProvider.h"

namespace {

using test::Probe;

//  Plain: Table [Probe]
//  Dark:  Look [Probe], which hides and locks the cursor at its start
class Cursors : public test::CoreFixture {
  protected:
    Cursors() {
        scenes.add("Plain", [](eng::Runtime& rt, eng::Scene& scene) {
            eng::GameObject& table = rt.newObject("Table", nullptr, &scene);
            test::newHeld<Probe>(rt, table);
            return std::vector<eng::GameObject*>{&table};
        });
        scenes.add("Dark", [](eng::Runtime& rt, eng::Scene& scene) {
            eng::GameObject& look = rt.newObject("Look", nullptr, &scene);
            test::newHeld<Probe>(rt, look).whenStart = [](Probe& p) {
                p.runtime().cursor().setVisible(false);
                p.runtime().cursor().setLocked(true);
            };
            return std::vector<eng::GameObject*>{&look};
        });
        runtime.setSceneProvider(&scenes);
        runtime.trace().addListener([this](const nlohmann::json& e) {
            if (e.value("kind", std::string()) != "cursor") return;
            std::string line = std::to_string(e.value("frame", -1LL));
            line += e.value("visible", false) ? " shown" : " hidden";
            line += e.value("locked", false) ? " locked" : " free";
            lines.push_back(std::move(line));
        });
    }
    std::string at(long long frame, const char* look) { return std::to_string(frame) + look; }
    Probe& table() { return *runtime.find("Table")->getComponent<Probe>(); }

    test::FakeSceneProvider scenes;
    std::vector<std::string> lines;
};

TEST_F(Cursors, TracesALookOnlyInTheFrameItChanges) {
    ASSERT_TRUE(runtime.loadSceneNow("Plain"));
    bool hidden = true, locked = true;
    table().whenUpdate = [&](Probe& p) {
        p.runtime().cursor().setVisible(!hidden);
        p.runtime().cursor().setLocked(locked);
    };
    step(5);  // the same look asked for every frame
    EXPECT_EQ(lines, std::vector<std::string>{at(1, " hidden locked")});

    // Shown and hidden again within one frame: the frame ends as it began.
    table().whenLateUpdate = [](Probe& p) {
        p.runtime().cursor().setVisible(true);
        p.runtime().cursor().setVisible(false);
    };
    step();
    table().whenLateUpdate = nullptr;
    locked = false;
    step(3);
    hidden = false;
    step();
    EXPECT_EQ(lines, (std::vector<std::string>{at(1, " hidden locked"), at(7, " hidden free"),
                                               at(10, " shown free")}));
}

TEST_F(Cursors, EveryActivationShowsAndFreesItBeforeTheSceneStarts) {
    enum class Load { Now, Single, Async };
    for (const Load how : {Load::Now, Load::Single, Load::Async}) {
        SCOPED_TRACE(static_cast<int>(how));
        ASSERT_TRUE(runtime.loadSceneNow("Plain"));
        table().whenUpdate = [](Probe& p) {
            p.runtime().cursor().setVisible(false);
            p.runtime().cursor().setLocked(true);
        };
        step();
        ASSERT_TRUE(runtime.cursor().locked());
        lines.clear();
        if (how == Load::Now) {
            ASSERT_TRUE(runtime.loadSceneNow("Plain"));
            EXPECT_TRUE(runtime.cursor().visible());
            EXPECT_FALSE(runtime.cursor().locked());
        } else if (how == Load::Single) {
            ASSERT_TRUE(runtime.loadScene("Plain"));
        } else {
            auto load = runtime.loadSceneAsync("Plain");
            for (int i = 0; i < 2000 && !load->isDone(); ++i) {
                step();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ASSERT_TRUE(load->isDone());
        }
        step();  // the new scene's table has no wish for the cursor
        EXPECT_TRUE(runtime.cursor().visible());
        EXPECT_FALSE(runtime.cursor().locked());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(" shown free"), std::string::npos) << lines[0];
    }
    // A scene that locks the cursor as it starts keeps it locked: the reset comes first.
    lines.clear();
    ASSERT_TRUE(runtime.loadScene("Dark"));
    step();
    const long long activated = frameCount();
    step();
    EXPECT_FALSE(runtime.cursor().visible());
    EXPECT_TRUE(runtime.cursor().locked());
    EXPECT_EQ(lines, std::vector<std::string>{at(activated, " hidden locked")});
}

}  // namespace
