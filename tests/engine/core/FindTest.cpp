// Finding objects and components: by name or path, tag and type, depth first with parents
// before children, and inactive objects only when asked for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "tests/support/CoreFixture.h"

namespace {

using test::Chime;
using test::Probe;

//  Bowl   [Probe]  tag Dish
//   ├─ slime [Probe]
//   │   └─ dot [Chime]
//   └─ lid (inactive) [Probe]  tag Dish
//       └─ knob [Chime]
//  Spoon  [Chime]  tag Dish
//  dot    (a second "dot", a root after Bowl)
class Find : public test::CoreFixture {
  protected:
    // The order of creation is the scene order that the expected lists rely on: Bowl's whole tree,
    // then Spoon, then the second dot, and slime before lid under Bowl. Moving a createObject call
    // changes which match counts as first.
    Find() {
        bowl = &runtime.createObject("Bowl");
        bowl->setTag("Dish");
        bowl->addComponent<Probe>();
        slime = &runtime.createObject("slime", &bowl->transform());
        slime->addComponent<Probe>();
        dot = &runtime.createObject("dot", &slime->transform());
        dot->addComponent<Chime>();
        lid = &runtime.createObject("lid", &bowl->transform());
        lid->setTag("Dish");
        lid->addComponent<Probe>();
        knob = &runtime.createObject("knob", &lid->transform());
        knob->addComponent<Chime>();
        // Only lid is switched off. Knob keeps its own active flag and is hidden through its
        // parent, so the tests cover both ways of being inactive.
        lid->setActive(false);
        spoon = &runtime.createObject("Spoon");
        spoon->setTag("Dish");
        spoon->addComponent<Chime>();
        // This object gets no tag and no component, so it can only turn up in lookups by name or
        // path.
        rootDot = &runtime.createObject("dot");
    }

    // Turning null into "(none)" lets a failed lookup be compared as text next to real paths.
    static std::string pathOf(const eng::GameObject* o) { return o ? o->path() : "(none)"; }
    template <class T>
    static std::vector<std::string> owners(const std::vector<T*>& found) {
        std::vector<std::string> out;
        // Each found component gives the path of its object, so an object holding two matches
        // would be listed twice.
        for (const T* c : found) out.push_back(pathOf(&c->gameObject()));
        return out;
    }
    static std::vector<std::string> paths(const std::vector<eng::GameObject*>& found) {
        std::vector<std::string> out;
        for (const eng::GameObject* o : found) out.push_back(pathOf(o));
        return out;
    }

    // Assigned once in the constructor. The objects belong to the scene built there, and the tests
    // use these pointers to switch objects on and off or to start a search.
    eng::GameObject *bowl, *slime, *dot, *lid, *knob, *spoon, *rootDot;
};

// A bare name matches at any depth, while a leading slash ties the query to a root. So "dot" gives
// the one under slime, and "/dot" skips it for the root of that name.
TEST_F(Find, ByNameOrPathDepthFirstAndInactiveOnlyWhenAsked) {
    struct Case {
        const char* query;
        bool includeInactive;
        const char* expected;
    };
    const Case cases[] = {
        {"Bowl", false, "/Bowl"},
        {"dot", false, "/Bowl/slime/dot"},  // inside the first root before the later root
        {"/dot", false, "/dot"},
        {"/Bowl/slime/dot", false, "/Bowl/slime/dot"},
        {"Bowl/slime", false, "/Bowl/slime"},
        {"lid", false, "(none)"},
        {"lid", true, "/Bowl/lid"},
        {"knob", false, "(none)"},
        {"knob", true, "/Bowl/lid/knob"},
        {"/Bowl/lid/knob", false, "(none)"},
        {"/Bowl/lid/knob", true, "/Bowl/lid/knob"},
        {"/Bowl/missing", true, "(none)"},
        {"/slime", true, "(none)"},  // a path starts at a root
        {"nothing", true, "(none)"},
    };
    // The trace names the query and the flag, since the same query appears in both forms and a
    // failure would otherwise not tell them apart.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.query << (c.includeInactive ? " +inactive" : ""));
        EXPECT_EQ(pathOf(runtime.find(c.query, c.includeInactive)), c.expected);
    }
}

TEST_F(Find, ByTagSeesActiveObjectsInSceneOrder) {
    // Lid has the tag too, but being inactive it is left out here and in the list below.
    EXPECT_EQ(pathOf(runtime.findWithTag("Dish")), "/Bowl");
    EXPECT_EQ(paths(runtime.findGameObjectsWithTag("Dish")),
              (std::vector<std::string>{"/Bowl", "/Spoon"}));
    EXPECT_EQ(runtime.findWithTag("Cup"), nullptr);

    // With Bowl off, its whole tree is out of play, so the first active object with the tag is now
    // Spoon, although Bowl still carries it.
    bowl->setActive(false);
    EXPECT_EQ(pathOf(runtime.findWithTag("Dish")), "/Spoon");
}

TEST_F(Find, ByTypeIncludesDerivedTypesAndInactiveOnlyWhenAsked) {
    EXPECT_EQ(pathOf(&runtime.findObjectOfType<Chime>()->gameObject()), "/Bowl/slime/dot");
    EXPECT_EQ(owners(runtime.findObjectsOfType<Chime>()),
              (std::vector<std::string>{"/Bowl/slime/dot", "/Spoon"}));
    EXPECT_EQ(owners(runtime.findObjectsOfType<Chime>(true)),
              (std::vector<std::string>{"/Bowl/slime/dot", "/Bowl/lid/knob", "/Spoon"}));
    // Dot and Spoon hold only a Chime, yet they are listed: a Chime counts as a Probe. Knob's
    // Chime stays out because lid is inactive.
    EXPECT_EQ(owners(runtime.findObjectsOfType<Probe>()),
              (std::vector<std::string>{"/Bowl", "/Bowl/slime", "/Bowl/slime/dot", "/Spoon"}));

    // Knob is already hidden by lid, so switching these two off leaves no active Chime, and the
    // plain search must give null.
    dot->setActive(false);
    spoon->setActive(false);
    EXPECT_EQ(runtime.findObjectOfType<Chime>(), nullptr);
    EXPECT_EQ(pathOf(&runtime.findObjectOfType<Chime>(true)->gameObject()), "/Bowl/slime/dot");
}

TEST_F(Find, ComponentsInChildrenStartAtTheObjectItself) {
    EXPECT_EQ(pathOf(&bowl->getComponentInChildren<Probe>()->gameObject()), "/Bowl");
    EXPECT_EQ(pathOf(&bowl->getComponentInChildren<Chime>()->gameObject()), "/Bowl/slime/dot");
    EXPECT_EQ(owners(bowl->getComponentsInChildren<Chime>()),
              (std::vector<std::string>{"/Bowl/slime/dot"}));
    EXPECT_EQ(owners(bowl->getComponentsInChildren<Chime>(true)),
              (std::vector<std::string>{"/Bowl/slime/dot", "/Bowl/lid/knob"}));
    // Lid comes after everything under slime and before its own child knob: one branch is finished
    // before the next begins.
    EXPECT_EQ(owners(bowl->getComponentsInChildren<Probe>(true)),
              (std::vector<std::string>{"/Bowl", "/Bowl/slime", "/Bowl/slime/dot", "/Bowl/lid",
                                        "/Bowl/lid/knob"}));

    // The search starts inside the inactive part of the tree. Starting there does not make knob
    // count as active; the flag is still needed.
    EXPECT_EQ(lid->getComponentInChildren<Chime>(), nullptr);
    EXPECT_EQ(pathOf(&lid->getComponentInChildren<Chime>(true)->gameObject()), "/Bowl/lid/knob");
    // The upward search also starts at the object itself. Dot's own Chime is a Probe, so it wins
    // over the Probe on slime.
    EXPECT_EQ(pathOf(&dot->getComponentInParent<Probe>()->gameObject()), "/Bowl/slime/dot");
    // This root has neither components nor children, so a hit would mean the search had wandered
    // into Bowl's tree.
    EXPECT_EQ(rootDot->getComponentInChildren<Probe>(), nullptr);
}

}  // namespace
