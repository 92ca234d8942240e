// Which per-frame hooks each kind of component gets: the runtime walks, per hook, only the
// components whose type overrides it, so a type must get exactly its own hooks, in scene
// order, whether it was loaded, added mid-frame, disabled, re-enabled or destroyed mid-walk.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Script.h"
#include "tests/support/HookRecord.h"

namespace {

using test::HookRecord;
using test::Lines;
using test::only;

// One fixed step per frame, so every frame shows all three hooks.
constexpr float kStep = 0.02f;

/// Notes its start; the kinds below add the frame hooks they override.
struct Noted : eng::Script {
    std::function<void()> whenUpdate;
    void start() override { note("start"); }
    void note(const std::string& hook) const { HookRecord::write(name() + "." + hook); }
};
struct NoHooks : Noted {};
struct OnlyUpdate : Noted {
    void update() override {
        note("update");
        if (whenUpdate) whenUpdate();
    }
};
struct OnlyLate : Noted {
    void lateUpdate() override { note("lateUpdate"); }
};
struct OnlyFixed : Noted {
    void fixedUpdate() override { note("fixedUpdate"); }
};
/// Overrides nothing itself: the update comes from its base.
struct FromUpdater : OnlyUpdate {};
/// Overrides update out of the registry's reach.
struct HiddenUpdate : Noted {
  private:
    void update() override { note("update"); }
};
struct AllHooks : OnlyUpdate {
    void lateUpdate() override { note("lateUpdate"); }
    void fixedUpdate() override { note("fixedUpdate"); }
};

class FrameHooks : public ::testing::Test {
  protected:
    FrameHooks() {
        test::registerProbes(types);
        types.add<Noted, eng::Script>("Noted");
        types.add<NoHooks, Noted>("NoHooks");
        types.add<OnlyUpdate, Noted>("OnlyUpdate");
        types.add<OnlyLate, Noted>("OnlyLate");
        types.add<OnlyFixed, Noted>("OnlyFixed");
        types.add<FromUpdater, OnlyUpdate>("FromUpdater");
        types.add<HiddenUpdate, Noted>("HiddenUpdate");
        types.add<AllHooks, OnlyUpdate>("AllHooks");
    }

    /// A new active object holding one component of the named kind.
    eng::Component& make(const std::string& object, const std::string& kind) {
        return runtime.createObject(object).addComponent(*types.find(kind));
    }
    Lines frame() {
        record.clear();
        runtime.step(kStep);
        return record.take();
    }

    eng::TypeRegistry types;
    HookRecord record;
    eng::Runtime runtime{types};
};

TEST_F(FrameHooks, EachKindGetsExactlyTheHooksItOverrides) {
    struct Case {
        const char* kind;
        Lines steady;  // a whole frame once started
    };
    const Case cases[] = {
        {"NoHooks", {}},
        {"OnlyUpdate", {"x.update"}},
        {"OnlyLate", {"x.lateUpdate"}},
        {"OnlyFixed", {"x.fixedUpdate"}},
        {"FromUpdater", {"x.update"}},
        {"HiddenUpdate", {"x.update"}},
        {"AllHooks", {"x.fixedUpdate", "x.update", "x.lateUpdate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        eng::Runtime rt(types);
        rt.createObject("x").addComponent(*types.find(c.kind));
        record.clear();
        rt.step(kStep);
        // Its first frame: the fixed step comes before start, so it has no fixed update yet.
        Lines first{"x.start"};
        for (const auto& line : c.steady) {
            if (line != "x.fixedUpdate") first.push_back(line);
        }
        EXPECT_EQ(record.take(), first);
        for (int i = 0; i < 3; ++i) {
            rt.step(kStep);
            EXPECT_EQ(record.take(), c.steady);
        }
    }
}

TEST_F(FrameHooks, KindsMixedInASceneKeepSceneOrderWithinEachHook) {
    make("A", "OnlyUpdate");
    make("B", "NoHooks");
    make("C", "OnlyLate");
    make("D", "AllHooks");
    make("E", "FromUpdater");
    make("F", "OnlyFixed");
    eng::GameObject& g = runtime.createObject("G");
    g.addComponent<OnlyLate>();
    g.addComponent<OnlyUpdate>();
    EXPECT_EQ(frame(), (Lines{"A.start", "B.start", "C.start", "D.start", "E.start", "F.start",
                              "G.start", "G.start", "A.update", "D.update", "E.update", "G.update",
                              "C.lateUpdate", "D.lateUpdate", "G.lateUpdate"}));
    EXPECT_EQ(frame(), (Lines{"D.fixedUpdate", "F.fixedUpdate", "A.update", "D.update", "E.update",
                              "G.update", "C.lateUpdate", "D.lateUpdate", "G.lateUpdate"}));
}

TEST_F(FrameHooks, AddedMidFrameStartsNextFrameAndThenMissesNoStep) {
    auto& maker = static_cast<OnlyUpdate&>(make("A", "OnlyUpdate"));
    frame();
    // During update: a new object of each kind, and a component added to an existing object.
    maker.whenUpdate = [this, &maker] {
        make("N", "AllHooks");
        make("L", "OnlyLate");
        make("F", "OnlyFixed");
        maker.gameObject().addComponent<OnlyLate>();
        maker.whenUpdate = nullptr;
    };
    EXPECT_EQ(frame(), (Lines{"A.update"}));
    EXPECT_EQ(frame(), (Lines{"N.start", "L.start", "F.start", "A.start", "A.update", "N.update",
                              "N.lateUpdate", "L.lateUpdate", "A.lateUpdate"}));
    const Lines steady{"N.fixedUpdate", "F.fixedUpdate", "A.update",    "N.update",
                       "N.lateUpdate",  "L.lateUpdate",  "A.lateUpdate"};
    EXPECT_EQ(frame(), steady);
    EXPECT_EQ(frame(), steady);
}

TEST_F(FrameHooks, DisabledKindsSkipTheirHooksAndComeBackInPlace) {
    make("A", "AllHooks");
    eng::Component& late = make("B", "OnlyLate");
    eng::Component& fixed = make("C", "OnlyFixed");
    make("D", "OnlyLate");
    frame();
    late.setEnabled(false);
    fixed.gameObject().setActive(false);
    EXPECT_EQ(frame(), (Lines{"A.fixedUpdate", "A.update", "A.lateUpdate", "D.lateUpdate"}));
    late.setEnabled(true);
    fixed.gameObject().setActive(true);
    EXPECT_EQ(frame(), (Lines{"A.fixedUpdate", "C.fixedUpdate", "A.update", "A.lateUpdate",
                              "B.lateUpdate", "D.lateUpdate"}));
}

TEST_F(FrameHooks, DestroyedMidWalkTakeTheRestOfTheFrameThenLeaveTheOthersInOrder) {
    // One destroy a frame, from the killer's fixed update or update, by object or by
    // component: each lands on lists compacted by the frame before, so a slot left stale by
    // the compaction would drop or keep the wrong component.
    test::Probe& killer = runtime.createObject("K").addComponent<test::Probe>();
    eng::Component& v1 = make("V1", "AllHooks");
    eng::Component& v2 = make("V2", "OnlyLate");
    eng::Component& v3 = make("V3", "AllHooks");
    eng::Component& v4 = make("V4", "OnlyFixed");
    make("Z", "AllHooks");
    frame();
    struct Case {
        eng::Component* victim;
        bool inFixedUpdate;  // else in update
        bool wholeObject;
        Lines during;  // the frame of the destroy; the killer's own lines left out
    };
    const Case cases[] = {
        // Marked in update: it still takes its update and late update of that frame.
        {&v1,
         false,
         true,
         {"V1.fixedUpdate", "V3.fixedUpdate", "V4.fixedUpdate", "Z.fixedUpdate", "V1.update",
          "V3.update", "Z.update", "V1.lateUpdate", "V2.lateUpdate", "V3.lateUpdate",
          "Z.lateUpdate"}},
        {&v2,
         false,
         false,
         {"V3.fixedUpdate", "V4.fixedUpdate", "Z.fixedUpdate", "V3.update", "Z.update",
          "V2.lateUpdate", "V3.lateUpdate", "Z.lateUpdate"}},
        // Its object marked in the fixed walk ahead of it: the whole frame still comes.
        {&v3,
         true,
         true,
         {"V3.fixedUpdate", "V4.fixedUpdate", "Z.fixedUpdate", "V3.update", "Z.update",
          "V3.lateUpdate", "Z.lateUpdate"}},
        // The component itself marked there: the fixed walk skips it.
        {&v4, true, false, {"Z.fixedUpdate", "Z.update", "Z.lateUpdate"}},
    };
    const Case* pending = nullptr;
    const auto kill = [this, &pending](bool inFixedUpdate) {
        if (!pending || pending->inFixedUpdate != inFixedUpdate) return;
        if (pending->wholeObject) {
            runtime.destroy(pending->victim->gameObject());
        } else {
            runtime.destroy(*pending->victim);
        }
        pending = nullptr;
    };
    killer.whenFixedUpdate = [&kill](test::Probe&) { kill(true); };
    killer.whenUpdate = [&kill](test::Probe&) { kill(false); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.victim->gameObject().name());
        pending = &c;
        EXPECT_EQ(test::linesOf({"V1", "V2", "V3", "V4", "Z"}, frame()), c.during);
    }
    EXPECT_EQ(frame(), (Lines{"K.fixedUpdate", "Z.fixedUpdate", "K.update", "Z.update",
                              "K.lateUpdate", "Z.lateUpdate"}));
    // Lists compacted this far still take a newcomer at the end.
    make("N", "AllHooks");
    frame();
    EXPECT_EQ(only(frame(), {"update"}), (Lines{"K.update", "Z.update", "N.update"}));
}

}  // namespace
