// A type's instance fields as instantiate copies them: bases first, and a field registered
// after the list was first asked for is copied too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Script.h"

namespace {

struct Base : eng::Script {
    int a = 0, b = 0;
};
struct Derived : Base {
    int c = 0;
};

std::vector<std::string> tail(const eng::TypeInfo& type, std::size_t n) {
    std::vector<std::string> names;
    for (const eng::FieldInfo* f : type.instanceFields()) names.push_back(f->name);
    return {names.end() - static_cast<std::ptrdiff_t>(std::min(n, names.size())), names.end()};
}

TEST(ReflectFields, AFieldRegisteredAfterTheFirstAskIsListedAndCopied) {
    eng::TypeRegistry types;
    auto base = types.add<Base, eng::Script>("Base");
    base.field("a", &Base::a);
    types.add<Derived, Base>("Derived").field("c", &Derived::c);
    const eng::TypeInfo& derived = *types.of<Derived>();
    EXPECT_EQ(tail(derived, 2), (std::vector<std::string>{"a", "c"}));

    // Enough fields for the base's list to move in memory.
    base.field("b", &Base::b);
    for (int i = 0; i < 40; ++i) base.field("pad" + std::to_string(i), &Base::a);
    EXPECT_EQ(tail(derived, 1), (std::vector<std::string>{"c"}));
    const auto& all = derived.instanceFields();
    EXPECT_NE(std::find_if(all.begin(), all.end(), [](auto* f) { return f->name == "b"; }),
              all.end());

    eng::Runtime runtime{types};
    eng::GameObject& o = runtime.createObject("o");
    auto& d = o.addComponent<Derived>();
    d.a = 1;
    d.b = 7;
    d.c = 3;
    Derived* copy = runtime.instantiate(o)->getComponent<Derived>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->b, 7);
    EXPECT_EQ(copy->c, 3);
}

}  // namespace
