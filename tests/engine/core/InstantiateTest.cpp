// Instantiate: what a clone copies, where its references point, when its hooks run, and how
// template trees (prefabs) stay out of play.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <glm/gtc/epsilon.hpp>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "tests/support/CoreFixture.h"

namespace {

using test::Chime;
using test::Lines;
using test::only;
using test::Probe;

/// Notes what it sees in awake: the field values and the world position it was placed at.
struct Witness : Probe {
    // The line is written from inside awake, so it proves what was already set at that moment. The
    // casts cut off fractions, so use whole positions in tests that compare this text.
    void awake() override {
        const glm::vec3 p = transform().position();
        note("awake n=" + std::to_string(n) + " at " + std::to_string(int(p.x)) + "," +
             std::to_string(int(p.y)) + "," + std::to_string(int(p.z)));
    }
};

// Compares each axis within 1e-4, since positions and angles that pass through rotations and
// scales need not come back bit for bit.
bool near(const glm::vec3& a, const glm::vec3& b) {
    return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

//  Bowl [Probe n=5 speed=2.5 label=jam, tag Dish, at (1,2,3) yawed 90, scale 2]
//   ├─ slime [Probe n=6, Chime n=7 (disabled)]  local (0,1,0)
//   │   └─ dot [Chime]
//   └─ lid (inactive) [Probe]
//  Spoon (outside the tree)
class Instantiate : public test::CoreFixture {
  protected:
    Instantiate() {
        // Witness exists only in these tests, so it is registered here, with Probe as its base,
        // before a test adds one.
        types.add<Witness, Probe>("Witness");
        bowl = &runtime.createObject("Bowl");
        bowl->setTag("Dish");
        bowl->transform().setLocalPosition({1, 2, 3});
        bowl->transform().setLocalEulerAngles({0, 90, 0});
        bowl->transform().setLocalScale(glm::vec3(2));
        bowlProbe = &bowl->addComponent<Probe>();
        bowlProbe->n = 5;
        bowlProbe->speed = 2.5f;
        bowlProbe->label = "jam";
        slime = &runtime.createObject("slime", &bowl->transform());
        slime->transform().setLocalPosition({0, 1, 0});
        slime->addComponent<Probe>().n = 6;
        Chime& chime = slime->addComponent<Chime>();
        chime.n = 7;
        chime.setEnabled(false);
        dot = &runtime.createObject("dot", &slime->transform());
        dot->addComponent<Chime>();
        lid = &runtime.createObject("lid", &bowl->transform());
        lid->addComponent<Probe>();
        lid->setActive(false);
        spoon = &runtime.createObject("Spoon");
        // Lets the awake, enable and start hooks of the fixture's own objects run, then drops
        // their lines. The tests then see only what their own actions cause.
        step();
        record.clear();
    }

    static Lines jellyLines(const Lines& lines) {
        // Bowl's tree keeps writing its own lines every frame, so they are filtered out before the
        // template and its clone are judged.
        return test::linesOf({"Jelly", "topping"}, lines);
    }

    eng::GameObject *bowl, *slime, *dot, *lid, *spoon;
    Probe* bowlProbe;
};

TEST_F(Instantiate, CloneCopiesTheTreeComponentsFieldsAndFlags) {
    eng::GameObject* copy = runtime.instantiate(*bowl);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, bowl);
    EXPECT_EQ(copy->name(), "Bowl");
    EXPECT_EQ(copy->tag(), "Dish");
    EXPECT_TRUE(near(copy->transform().position(), {1, 2, 3}));
    EXPECT_TRUE(near(copy->transform().localEulerAngles(), {0, 90, 0}));
    EXPECT_TRUE(near(copy->transform().lossyScale(), glm::vec3(2)));

    Probe* p = copy->getComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->n, 5);
    EXPECT_EQ(p->speed, 2.5f);
    EXPECT_EQ(p->label, "jam");

    // The inactive lid counts as a child and must be copied as well; child 0 is slime and child 1
    // is lid, as in the original.
    ASSERT_EQ(copy->transform().childCount(), 2);
    eng::GameObject& slimeCopy = copy->transform().child(0)->gameObject();
    EXPECT_EQ(slimeCopy.name(), "slime");
    EXPECT_TRUE(near(slimeCopy.transform().localPosition(), {0, 1, 0}));
    auto slimeScripts = slimeCopy.getComponents<Probe>();
    // Chime derives from Probe, so asking for Probe gives both components, in the order they were
    // added: the Probe with n=6, then the Chime with n=7.
    ASSERT_EQ(slimeScripts.size(), 2u);
    EXPECT_EQ(slimeScripts[0]->n, 6);
    EXPECT_EQ(slimeScripts[1]->type().name, "Chime");
    EXPECT_EQ(slimeScripts[1]->n, 7);
    EXPECT_FALSE(slimeScripts[1]->enabled());
    ASSERT_EQ(slimeCopy.transform().childCount(), 1);
    EXPECT_NE(slimeCopy.transform().child(0)->gameObject().getComponent<Chime>(), nullptr);

    eng::GameObject& lidCopy = copy->transform().child(1)->gameObject();
    EXPECT_EQ(lidCopy.name(), "lid");
    // The flag is copied as it stood, so the clone of a switched-off child is switched off too.
    EXPECT_FALSE(lidCopy.activeSelf());
    EXPECT_EQ(slimeScripts[0]->gameObject().scene(), bowl->scene());
}

TEST_F(Instantiate, ReferencesIntoTheTreeFollowTheCloneAndOthersStay) {
    bowlProbe->target = slime;
    bowlProbe->buddy = dot->getComponent<Chime>();
    bowlProbe->anchor = &slime->transform();
    // The list mixes references to the root, to an object outside the tree and to a grandchild.
    // The first and last must turn into their clones while Spoon stays, with the order kept.
    bowlProbe->items = {bowl, spoon, dot};
    // A reference out of the tree held by a nested component: it must still name the one Spoon, as
    // nothing outside the tree is copied.
    dot->getComponent<Chime>()->target = spoon;

    eng::GameObject* copy = runtime.instantiate(*bowl);
    ASSERT_NE(copy, nullptr);
    eng::GameObject& slimeCopy = copy->transform().child(0)->gameObject();
    eng::GameObject& dotCopy = slimeCopy.transform().child(0)->gameObject();
    const Probe& p = *copy->getComponent<Probe>();

    EXPECT_EQ(p.target.get(), &slimeCopy);
    EXPECT_EQ(p.buddy.get(), dotCopy.getComponent<Chime>());
    EXPECT_EQ(p.anchor.get(), &slimeCopy.transform());
    ASSERT_EQ(p.items.size(), 3u);
    EXPECT_EQ(p.items[0].get(), copy);
    EXPECT_EQ(p.items[1].get(), spoon);
    EXPECT_EQ(p.items[2].get(), &dotCopy);
    EXPECT_EQ(dotCopy.getComponent<Chime>()->target.get(), spoon);
    // The original keeps its own.
    EXPECT_EQ(bowlProbe->target.get(), slime);
}

TEST_F(Instantiate, AwakeAndOnEnableRunBeforeItReturnsWithFieldsSetAndStartComesLater) {
    eng::GameObject& original = runtime.createObject("W");
    original.transform().setPosition({4, 0, 0});
    original.addComponent<Witness>().n = 9;
    // Gets the original's own awake and start over with, so that the lines recorded after the
    // clear come from the clone alone.
    step();
    record.clear();

    runtime.instantiate(original);
    // The text shows n=9 and the position 4,0,0, so fields and pose were copied before awake ran,
    // and both hooks ran inside instantiate.
    EXPECT_EQ(record.take(), (Lines{"W.awake n=9 at 4,0,0", "W.onEnable"}));
    // The original started in the step above, so the single start line here belongs to the clone.
    EXPECT_EQ(only(frame(), {"start"}), Lines{"W.start"});
}

TEST_F(Instantiate, AwakeAlreadySeesThePoseGivenToInstantiate) {
    eng::GameObject& original = runtime.createObject("W");
    original.addComponent<Witness>();
    record.clear();
    // The original sits at the origin, so 7,8,9 can only come from the argument. The glm::quat
    // constructor takes w first, which makes this the identity rotation.
    runtime.instantiate(original, {7, 8, 9}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(record.take(), (Lines{"W.awake n=0 at 7,8,9", "W.onEnable"}));
}

TEST_F(Instantiate, TemplateNeverRunsNorIsFoundButItsClonesLive) {
    // The count before the template exists, inactive objects included. It must not change once the
    // template is there.
    const std::size_t sceneProbes = runtime.findObjectsOfType<Probe>(true).size();
    // The last argument makes this root a template. The child below is created without it and
    // still stays out of play, because it hangs under a template.
    eng::GameObject& prefab = runtime.newObject("Jelly", nullptr, nullptr, true);
    prefab.transform().setLocalPosition({0, 5, 0});
    // The field is set before bringToLife, as a loader would do it; the clone must later show this
    // 3.
    test::newHeld<Probe>(runtime, prefab).n = 3;
    eng::GameObject& topping = runtime.newObject("topping", &prefab.transform(), nullptr);
    test::newHeld<Probe>(runtime, topping);
    runtime.bringToLife(std::array{&prefab});  // a loader may hand over every root it built
    step(3);
    EXPECT_EQ(jellyLines(record.take()), Lines{});
    EXPECT_TRUE(prefab.isTemplate());
    EXPECT_FALSE(prefab.activeInHierarchy());
    // Asking for inactive objects doesn't help: a template is kept out of searches altogether,
    // unlike an object that is merely switched off.
    EXPECT_EQ(runtime.find("Jelly", true), nullptr);
    EXPECT_EQ(runtime.find("topping", true), nullptr);
    EXPECT_EQ(runtime.findObjectsOfType<Probe>(true).size(), sceneProbes);

    eng::GameObject* clone = runtime.instantiate(prefab);
    ASSERT_NE(clone, nullptr);
    // Being a template is not copied. The clone is an ordinary active object whose hooks run.
    EXPECT_FALSE(clone->isTemplate());
    EXPECT_TRUE(clone->activeInHierarchy());
    EXPECT_EQ(clone->getComponent<Probe>()->n, 3);
    EXPECT_TRUE(near(clone->transform().position(), {0, 5, 0}));
    // Both share the name Jelly, so this also shows that the search passes over the template and
    // reaches the clone.
    EXPECT_EQ(runtime.find("Jelly"), clone);
    EXPECT_EQ(runtime.find("/Jelly/topping"), &clone->transform().child(0)->gameObject());
    // Each object gets awake and onEnable as a pair, parent before child, rather than all awakes
    // first.
    EXPECT_EQ(record.take(),
              (Lines{"Jelly.awake", "Jelly.onEnable", "topping.awake", "topping.onEnable"}));

    // One clone's worth of hooks per frame: the template still sleeps.
    EXPECT_EQ(only(jellyLines(frame()), {"start", "update"}),
              (Lines{"Jelly.start", "topping.start", "Jelly.update", "topping.update"}));
    // Start runs once per component, so the second frame holds only the updates.
    EXPECT_EQ(only(jellyLines(frame()), {"start", "update"}),
              (Lines{"Jelly.update", "topping.update"}));
}

TEST_F(Instantiate, UnderAnInactiveParentTheCloneWaitsToAwake) {
    eng::GameObject& shelf = runtime.createObject("shelf");
    shelf.setActive(false);
    // Dot itself is active, but under the inactive shelf its clone isn't active in the hierarchy,
    // so no hook may run yet.
    eng::GameObject* copy = runtime.instantiate(*dot, &shelf.transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().parent(), &shelf.transform());
    EXPECT_EQ(record.take(), Lines{});
    // Switching the parent on wakes the clone at once: both hooks are recorded before any frame is
    // stepped.
    shelf.setActive(true);
    EXPECT_EQ(record.take(), (Lines{"dot:Chime.awake", "dot:Chime.onEnable"}));
}

using InstantiateDeathTest = Instantiate;

// In a child process: copying a tree into itself may never end.
TEST_F(InstantiateDeathTest, CloneMayBePlacedInsideTheOriginal) {
    // The copy must hold what slime held before the call. Slime ends with two children, dot and
    // the copy; the copy has one, its own dot, and that dot has none. A copy that took in its own
    // new child would show more. The result comes back as the exit code, 0 when all of it holds.
    EXPECT_EXIT(
        {
            eng::GameObject* copy = runtime.instantiate(*slime, &slime->transform());
            const bool ok = copy && copy->transform().parent() == &slime->transform() &&
                            slime->transform().childCount() == 2 &&
                            copy->transform().childCount() == 1 &&
                            copy->transform().child(0)->childCount() == 0;
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
