// Enabled lists keep the order components joined in through any run of leaves and rejoins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EnabledList.h"
#include "engine/core/Runtime.h"

namespace {

struct Item {
    char name;
};

TEST(EnabledList, KeepsJoinOrderThroughLeavesAndRejoins) {
    eng::TypeRegistry types;
    eng::Runtime runtime{types};
    auto& list = eng::EnabledList<Item>::of(runtime);
    Item items[] = {{'a'}, {'b'}, {'c'}, {'d'}, {'e'}};
    auto names = [&] {
        std::string out;
        for (const Item* i : list.items()) out += i->name;
        return out;
    };
    struct Step {
        char op;  // '+' joins, '-' leaves
        char item;
        const char* after;
    };
    const Step steps[] = {
        {'+', 'a', "a"},   {'+', 'b', "ab"}, {'+', 'c', "abc"}, {'+', 'b', "abc"},
        {'-', 'b', "ac"},  {'-', 'x', "ac"}, {'+', 'd', "acd"}, {'+', 'b', "acdb"},
        {'-', 'a', "cdb"}, {'-', 'b', "cd"}, {'+', 'a', "cda"}, {'+', 'e', "cdae"},
        {'-', 'e', "cda"}, {'-', 'c', "da"}, {'-', 'd', "a"},   {'-', 'a', ""},
        {'+', 'c', "c"},
    };
    Item stranger{'x'};
    for (const Step& s : steps) {
        Item& item = s.item == 'x' ? stranger : items[s.item - 'a'];
        if (s.op == '+') {
            list.add(item);
        } else {
            list.remove(item);
        }
        // Reading after every step, and only after some, must agree.
        if (s.item != 'b') {
            EXPECT_EQ(names(), s.after) << s.op << s.item;
        }
    }
    EXPECT_EQ(names(), "c");
}

}  // namespace
