// Static fields: the registry keeps the value each had when the program started and puts them
// all back on request, however many registries were made since the game changed them.
#include <gtest/gtest.h>

#include "engine/core/Reflect.h"
#include "engine/core/Script.h"
#include "engine/data/ValueJson.h"

namespace {

struct Keeper : eng::Script {
    static inline int count = 3;
    static inline std::string name = "first";
    static inline eng::Ref<eng::GameObject> holder;
    static void reflect(eng::Reflect<Keeper>& r) {
        r.staticField("count", &Keeper::count)
            .staticField("name", &Keeper::name)
            .staticField("holder", &Keeper::holder);
    }
};

TEST(Statics, RestoreGivesBackTheValuesTheProgramStartedWith) {
    {
        eng::TypeRegistry first;
        first.add<Keeper, eng::Script>("Keeper");
    }
    Keeper::count = 9;
    Keeper::name = "changed";
    eng::TypeRegistry types;  // made after the change, as a later test's registry is
    types.add<Keeper, eng::Script>("Keeper");
    eng::Runtime runtime(types);
    Keeper::holder = &runtime.createObject("held");

    types.restoreStatics();
    EXPECT_EQ(Keeper::count, 3);
    EXPECT_EQ(Keeper::name, "first");
    EXPECT_EQ(Keeper::holder.get(), nullptr);
    EXPECT_EQ(eng::data::valueToJson(types.findStatic("Keeper.count")->initial), 3);
}

}  // namespace
