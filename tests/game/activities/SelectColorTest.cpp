/*
 * Checks how the colour number in the static SelectColor::colorVal is stored, shown and read back.
 * The first fixture wires seven display objects and a panel to SelectColor, and its tests compare
 * which objects are active after the start and after selectClr. The second gives colorScript seven
 * materials and some slimes, and reads the material each renderer holds once the script has
 * started. Scripts start in the step after they are added, so statics and references have to be
 * set before that step.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/activities/shared/SelectColor.h"
#include "game/activities/shared/colorScript.h"
#include "game/app/selectionScene.h"
#include "tests/game/activities/ActivityFixture.h"

namespace test {
namespace {

/// A colour choice with seven display objects under a panel, as the scene has it.
class SelectColorTest : public ActivityFixture {
  protected:
    // The position in the list is the colour number: Slime0 to Slime6 carry colour(0) to
    // colour(6). The panel is an object of its own, so closing it leaves the display objects'
    // flags alone.
    SelectColorTest() {
        manager = &make("GameManager");
        panel = &make("selectionPanel");
        for (int i = 0; i < 7; ++i) shows.push_back(&drawn("Slime" + std::to_string(i), colour(i)));
    }
    /// Adds the script (it starts at the next frame) wired to the display objects.
    game::SelectColor& choice() {
        auto& c = manager->addComponent<game::SelectColor>();
        for (auto* s : shows) c.Obj.emplace_back(s);
        c.selectionPanel = panel;
        return c;
    }
    // Reads each object's own flag, in colour order, so a result compares directly with only(n).
    std::vector<bool> shown() const {
        std::vector<bool> out;
        for (auto* s : shows) out.push_back(s->activeSelf());
        return out;
    }
    // The expected look with one colour shown: only(5) is true at index 5 and false elsewhere. The
    // index is unchecked, so n must lie in 0 to 6.
    static std::vector<bool> only(int n) {
        std::vector<bool> v(7, false);
        v[static_cast<std::size_t>(n)] = true;
        return v;
    }

    eng::GameObject* manager = nullptr;
    eng::GameObject* panel = nullptr;
    std::vector<eng::GameObject*> shows;
};

TEST_F(SelectColorTest, AtStartShowsTheChosenColourOnlyWhenTheActivityIsDone) {
    struct Case {
        bool sceneComplete;
        int colorVal;
        std::vector<bool> expected;
    };
    // Authored: 0 and 3 shown, the rest hidden, so "changes nothing" is visible.
    const std::vector<bool> authored = {true, false, false, true, false, false, false};
    const Case cases[] = {
        {false, 5, authored},
        {true, 5, only(5)},
        {true, 0, only(0)},
        {true, 6, only(6)},  // the donut choice of the selection screen
    };
    for (const auto& c : cases) {
        // Every case begins from the authored look, since the case before may have left a single
        // object shown.
        for (std::size_t i = 0; i < shows.size(); ++i) shows[i]->setActive(authored[i]);
        panel->setActive(true);
        game::selectionScene::sceneComplete = c.sceneComplete;
        game::SelectColor::colorVal = c.colorVal;
        auto& script = choice();
        step();
        EXPECT_EQ(shown(), c.expected) << c.sceneComplete << " " << c.colorVal;
        EXPECT_TRUE(panel->activeSelf()) << "start leaves the colour panel alone";
        EXPECT_EQ(game::SelectColor::colorVal, c.colorVal);
        // The next case adds its own script to the same manager; this one is removed first, so
        // only one script at a time answers to the statics.
        rt().destroy(script);
        step();
    }
}

TEST_F(SelectColorTest, ChoosingStoresShowsAndClosesEvenTheSameColourAgain) {
    auto& c = choice();
    step();
    // The repeated 4 shows that choosing the current colour still closes the reopened panel, and 0
    // that the lowest number counts as a real choice.
    for (int colr : {4, 4, 0}) {
        panel->setActive(true);
        shows[2]->setActive(true);  // a stray one that the choice must hide
        c.selectClr(colr);
        EXPECT_EQ(game::SelectColor::colorVal, colr);
        EXPECT_EQ(shown(), only(colr)) << colr;
        EXPECT_FALSE(panel->activeSelf()) << colr;
    }
    EXPECT_FALSE(logs.containsError("SelectColor"));
}

TEST_F(SelectColorTest, ANumberWithNoDisplayObjectIsRefusedBeforeItIsStored) {
    auto& c = choice();
    step();
    c.selectClr(2);
    panel->setActive(true);
    // 7 is just past the last index, 6; -1 lies below the range and 100 far above it. Clearing the
    // log each time makes every number produce its own error line.
    for (int colr : {7, -1, 100}) {
        logs.clear();
        c.selectClr(colr);
        EXPECT_EQ(game::SelectColor::colorVal, 2) << colr << ": later readers index by it";
        EXPECT_EQ(shown(), only(2)) << colr;
        EXPECT_TRUE(panel->activeSelf()) << colr;
        EXPECT_TRUE(loggedError("no display object for colour " + std::to_string(colr)));
    }
    // Coming back with a stored number past this scene's list keeps the authored look.
    game::selectionScene::sceneComplete = true;
    game::SelectColor::colorVal = 9;
    // A second script whose list has only two entries, so 9 is out of range. Both entries are
    // hidden at this point, and showing either would break the comparison with only(2).
    auto& again = manager->addComponent<game::SelectColor>();
    again.Obj = {shows[0], shows[1]};
    step();
    EXPECT_EQ(shown(), only(2));
}

class colorScriptTest : public ActivityFixture {
  protected:
    /// A dresser with the seven colours over two slimes that start out clear.
    game::colorScript& dresser() {
        // Each call makes a new manager and a new pair of slimes, and a and b then point to the
        // newest pair. Older pairs stay in the scene but are no longer checked.
        auto& d = make("GameManager").addComponent<game::colorScript>();
        for (int i = 0; i < 7; ++i) d.slimeMat.push_back(colour(i));
        a = &drawn("a", clear);
        b = &drawn("b", clear);
        d.slime = {a, b};
        return d;
    }
    // Returns the shared pointer, so comparisons ask for the very same material object, not an
    // equal one. The object must have a renderer.
    static std::shared_ptr<eng::Material> materialOf(eng::GameObject* o) {
        return o->getComponent<eng::Renderer>()->sharedMaterial();
    }
    std::shared_ptr<eng::Material> clear = asset<eng::Material>("Slime/Materials/Clear");
    eng::GameObject* a = nullptr;
    eng::GameObject* b = nullptr;
};

TEST_F(colorScriptTest, DressesEverySlimeInTheChosenMaterialAtStart) {
    for (int n : {0, 3, 6}) {
        game::SelectColor::colorVal = n;
        auto& d = dresser();
        step();
        EXPECT_EQ(materialOf(a), d.slimeMat[static_cast<std::size_t>(n)]) << n;
        EXPECT_EQ(materialOf(b), d.slimeMat[static_cast<std::size_t>(n)]) << n;
        // Once, at start: a later choice does not redress them.
        game::SelectColor::colorVal = (n + 1) % 7;
        // For n = 6 the later choice wraps to 0, and the slime must still hold slimeMat[6].
        step();
        EXPECT_EQ(materialOf(a), d.slimeMat[static_cast<std::size_t>(n)]) << n;
    }
}

TEST_F(colorScriptTest, AMissingMaterialOrRendererLeavesTheRestAsTheyWere) {
    // The list holds indices 0 to 6, so 7 finds no material and the slimes keep the clear one.
    game::SelectColor::colorVal = 7;  // one past the list
    dresser();
    step();
    EXPECT_EQ(materialOf(a), clear);
    EXPECT_TRUE(loggedError("no material for colour 7"));

    game::SelectColor::colorVal = 1;
    auto& d = dresser();
    eng::GameObject& bare = make("bare");
    // The bad entries come first on purpose: a is dressed only if the loop carries on past an
    // object without a renderer and a null. The list is replaced before the step, so the start
    // sees this one.
    d.slime = {&bare, nullptr, a};
    step();
    EXPECT_EQ(materialOf(a), d.slimeMat[1]) << "entries after a bad one are still dressed";
    EXPECT_TRUE(loggedError("has no renderer"));
}

}  // namespace
}  // namespace test
