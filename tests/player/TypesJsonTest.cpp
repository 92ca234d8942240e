// `slime types`: what a harness reads to build calls and writes must say exactly what the
// registry holds, including the parts that decide which value a write or call accepts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Reflect.h"
#include "engine/core/Script.h"
#include "engine/render/Material.h"
#include "player/Registration.h"
#include "player/TypesJson.h"

namespace {

using nlohmann::json;

// Registered through addRecord rather than add, so it exports with category "record" and can be
// named as the element type of Dial's stops list.
struct Stop {
    float at = 0.0f;
    static void reflect(eng::Reflect<Stop>& r) { r.field("at", &Stop::at); }
};

// Holds a member for each shape of value the first test tells apart: a plain int, a named enum,
// lists of references and of records, an asset, a computed value, a static, and methods with and
// without an argument.
struct Dial : eng::Script {
    enum class Mode { Slow, Fast };
    // As a friend it is found through its argument's type. The exported choices take these strings
    // in this order.
    friend eng::EnumNames<Mode> enumNames(Mode) {
        return {{Mode::Slow, "slow"}, {Mode::Fast, "fast"}};
    }
    int turns = 0;
    Mode mode = Mode::Slow;
    std::vector<eng::Ref<eng::Transform>> marks;
    std::vector<Stop> stops;
    std::shared_ptr<eng::Material> face;
    static inline int made = 0;
    void reset() {}
    void turn(int) {}
    // The co_return makes the empty body a coroutine; without it the function would end without
    // returning its Routine.
    eng::Routine spin(float) { co_return; }
    // The order of the method and routine calls matters, since the test compares the exported
    // methods as one array. Fields are looked up by name, so theirs is free.
    static void reflect(eng::Reflect<Dial>& r) {
        r.field("turns", &Dial::turns)
            .field("mode", &Dial::mode)
            .field("marks", &Dial::marks)
            .field("stops", &Dial::stops)
            .field("face", &Dial::face)
            .readOnly("doubled", [](const Dial& d) { return d.turns * 2; })
            .staticField("made", &Dial::made)
            .method("reset", &Dial::reset)
            .method("turn", &Dial::turn)
            .routine("spin", &Dial::spin);
    }
};

// Declares no reflect of its own, so the name resolves to Dial's; the export must still not repeat
// Dial's members here.
struct FineDial : Dial {};

// Returns the first match, or nullptr when no entry has the name. The pointer leads into the list,
// so the document must outlive it.
const json* entry(const json& list, const std::string& name) {
    for (const json& e : list) {
        if (e.at("name") == name) return &e;
    }
    return nullptr;
}

TEST(TypesJson, EveryMemberCarriesWhatAWriteOrACallNeeds) {
    eng::TypeRegistry types;
    player::registerAll(types);  // the Material asset type, and everything the game has
    types.addRecord<Stop>("Stop");
    types.add<Dial, eng::Script>("Dial");
    types.add<FineDial, Dial>("FineDial");
    const json doc = player::typesJson(types);

    const json* dial = entry(doc.at("types"), "Dial");
    ASSERT_NE(dial, nullptr);
    EXPECT_EQ(dial->at("category"), "component");
    EXPECT_EQ(dial->at("base"), "Script");
    EXPECT_EQ(dial->at("creatable"), true);

    const json& fields = dial->at("fields");
    struct Case {
        const char* field;
        json want;
    };
    // Nested pairs whose first item is a string become JSON objects, while {"slow", "fast"} stays
    // an array. The name is left out and added in the loop.
    const Case cases[] = {
        {"turns", {{"kind", "int"}, {"readOnly", false}}},
        {"mode", {{"kind", "string"}, {"choices", {"slow", "fast"}}, {"readOnly", false}}},
        {"marks",
         {{"kind", "list"}, {"element", "reference"}, {"ref", "Transform"}, {"readOnly", false}}},
        {"stops",
         {{"kind", "list"}, {"element", "record"}, {"record", "Stop"}, {"readOnly", false}}},
        {"face", {{"kind", "asset"}, {"ref", "Material"}, {"readOnly", false}}},
        {"doubled", {{"kind", "int"}, {"readOnly", true}}},
    };
    for (const Case& c : cases) {
        const json* f = entry(fields, c.field);
        ASSERT_NE(f, nullptr) << c.field;
        json want = c.want;
        want["name"] = c.field;
        // Compares the whole object, so an extra key fails as a missing one does: turns must equal
        // kind "int", name "turns", readOnly false and nothing more.
        EXPECT_EQ(*f, want) << c.field;
    }
    EXPECT_EQ(entry(fields, "made"), nullptr) << "a static field is not an instance field";
    EXPECT_EQ(dial->at("statics"), json::parse(R"([{"name": "made", "kind": "int"}])"));
    EXPECT_EQ(dial->at("methods"), json::parse(R"([
        {"name": "reset", "arg": null, "routine": false},
        {"name": "turn", "arg": {"kind": "int"}, "routine": false},
        {"name": "spin", "arg": {"kind": "float"}, "routine": true}])"));

    // A derived type lists only its own members and names its base, which holds the rest.
    const json* fine = entry(doc.at("types"), "FineDial");
    ASSERT_NE(fine, nullptr);
    EXPECT_EQ(fine->at("base"), "Dial");
    EXPECT_TRUE(fine->at("fields").empty());
    EXPECT_TRUE(fine->at("methods").empty());

    EXPECT_EQ(entry(doc.at("types"), "Stop")->at("category"), "record");
    EXPECT_EQ(entry(doc.at("types"), "Material")->at("category"), "asset");
    EXPECT_EQ(entry(doc.at("types"), "Component")->at("creatable"), false);
}

TEST(TypesJson, EachBaseIsListedBeforeTheTypesThatDeriveFromIt) {
    // A harness walks bases to find every field and method of a type, in one pass.
    eng::TypeRegistry types;
    player::registerAll(types);
    const json doc = player::typesJson(types);
    // Equal sizes show that no registered type is dropped or doubled in number. Using at first
    // also throws if "types" is absent, before the const operator[] below relies on it.
    ASSERT_EQ(doc.at("types").size(), types.types().size());
    std::set<std::string> seen;
    for (const json& t : doc["types"]) {
        if (!t["base"].is_null()) {
            EXPECT_TRUE(seen.contains(t["base"])) << t["name"];
        }
        // Inserted after the check, so a type naming itself as base fails too.
        seen.insert(t["name"].get<std::string>());
    }
    EXPECT_EQ(entry(doc["types"], "VibrationManager")->at("category"), "statics");
}

}  // namespace
