// Handles: a reference to something destroyed reads empty, even once its slot names another.
#include <gtest/gtest.h>

#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "tests/support/CoreFixture.h"

namespace {

using test::Probe;

class Handles : public test::CoreFixture {};

TEST_F(Handles, RefToADestroyedObjectStaysEmptyAfterItsSlotIsReused) {
    eng::GameObject& old = runtime.createObject("old");
    Probe& oldScript = old.addComponent<Probe>();
    // Taken before the destroy, because the object can't be asked for its handle afterwards. The
    // loop below needs the old index to recognise the slot.
    const eng::Handle oldHandle = old.handle();
    eng::Ref<eng::GameObject> ref(old);
    eng::Ref<Probe> scriptRef(oldScript);
    // A reference converted to the base type must go empty together with the one it was made from.
    eng::Ref<eng::Component> asComponent = scriptRef;
    runtime.destroy(old);
    step();
    ASSERT_FALSE(ref);
    ASSERT_FALSE(scriptRef);

    // Make objects until one lands in the freed slot.
    eng::GameObject* heir = nullptr;
    // Each round makes an object and a component, and either may land in the freed slot, so both
    // indexes are checked. Sixteen rounds bound the search.
    for (int i = 0; i < 16 && !heir; ++i) {
        eng::GameObject& o = runtime.createObject("new");
        o.addComponent<Probe>();
        if (o.handle().index == oldHandle.index) heir = &o;
        for (const auto& c : o.components()) {
            if (c->handle().index == oldHandle.index) heir = &o;
        }
    }
    ASSERT_NE(heir, nullptr) << "no slot was reused: the test proves nothing";
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_TRUE(ref == nullptr);
    EXPECT_FALSE(scriptRef);
    EXPECT_FALSE(asComponent);
    // The new owner is reachable through a fresh reference while the old ones, naming the same
    // slot index, stay empty.
    EXPECT_EQ(eng::Ref<eng::GameObject>(heir).get(), heir);
}

TEST_F(Handles, RefsCompareByIdentity) {
    eng::GameObject& a = runtime.createObject("a");
    eng::GameObject& b = runtime.createObject("b");
    // One side is built from a reference and the other from a pointer; both name the same object,
    // so they are equal.
    EXPECT_TRUE(eng::Ref<eng::GameObject>(a) == eng::Ref<eng::GameObject>(&a));
    EXPECT_FALSE(eng::Ref<eng::GameObject>(a) == eng::Ref<eng::GameObject>(b));
    EXPECT_FALSE(eng::Ref<eng::GameObject>());
    EXPECT_TRUE(eng::Ref<eng::GameObject>() == nullptr);
    eng::Ref<eng::GameObject> ref(a);
    ref.reset();
    EXPECT_FALSE(ref);
}

}  // namespace
