// Scene and prefab files: whole-file checks, references, prefab instances and overrides.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/Runtime.h"
#include "engine/core/Script.h"
#include "engine/data/FileSceneProvider.h"
#include "engine/data/ValueJson.h"

namespace {

// A second component type beside Holder: it lets a reference meet an object with the wrong
// component, and it is the element type of Holder::others.
struct Other : eng::Script {
    int n = 0;
};

/// A record kind, as a step machine's table of stages would hold it.
struct Body : eng::Script {};  // one per object
// Registered with Body as its base and without onePerObject of its own, yet a Body after a
// HeavyBody on the same object is refused.
struct HeavyBody : Body {};    // and so one of the two per object

struct Stage {
    enum class Kind { Still, Moving };
    // Found by argument-dependent lookup, because Kind is a member of Stage; the unnamed parameter
    // serves only that. These strings are the spellings a file may use: both "fast" and the number
    // 1 are refused.
    friend eng::EnumNames<Kind> enumNames(Kind) {
        return {{Kind::Still, "still"}, {Kind::Moving, "moving"}};
    }
    // The defaults are part of what is tested: a record entry that leaves a field out must keep
    // them, so "none" and Still have to show up after a load.
    int at = 0;
    std::string what = "none";
    Kind kind = Kind::Still;
    eng::Ref<eng::GameObject> object;
    static void reflect(eng::Reflect<Stage>& r) {
        r.field("at", &Stage::at)
            .field("what", &Stage::what)
            .field("kind", &Stage::kind)
            .field("object", &Stage::object);
    }
};

// Carries a field of each kind the loader has to convert: plain values, references to objects, to
// components and to transforms, lists, records and an enum.
struct Holder : eng::Script {
    int count = 0;
    float speed = 1.0f;
    std::string label;
    glm::vec3 offset{0.0f};
    eng::Color tint;
    bool flag = false;
    eng::Ref<eng::GameObject> target;
    eng::Ref<Holder> peer;
    eng::Ref<eng::Transform> anchor;
    std::vector<eng::Ref<eng::GameObject>> items;
    std::vector<int> numbers;
    std::vector<Stage> stages;
    Stage first;
    Stage::Kind mode = Stage::Kind::Still;
    std::vector<eng::Ref<Other>> others;
    // Counts awake calls over all Holders, which makes it the evidence both that scripts were
    // started and that a refused file started none.
    static int awakes;
    void awake() override { ++awakes; }
    int percent() const { return percent_; }
    // Clamps instead of refusing, so 250 from a file becomes 100. The field behind it is private,
    // which leaves this as the way in for the loader.
    void setPercent(int p) { percent_ = std::clamp(p, 0, 100); }

  private:
    int percent_ = 0;
};
int Holder::awakes = 0;

class SceneFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        types_.add<Other, eng::Script>("Other").field("n", &Other::n);
        types_.add<Body, eng::Script>("Body").onePerObject();
        types_.add<HeavyBody, Body>("HeavyBody");
        types_.addRecord<Stage>("Stage");
        // The process id and the test's name keep test processes running side by side out of each
        // other's folders.
        dir_ = std::filesystem::temp_directory_path() /
               ("slime-scenes-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_ / "scenes");
        std::filesystem::create_directories(dir_ / "resources" / "Props");
        // Three entries are not plain fields: percent goes through its getter and setter, doubled
        // is worked out from count and cannot be set, and awakes is registered as a static, so
        // scene data that names it is refused.
        types_.add<Holder, eng::Script>("Holder")
            .field("count", &Holder::count)
            .field("speed", &Holder::speed)
            .field("label", &Holder::label)
            .field("offset", &Holder::offset)
            .field("tint", &Holder::tint)
            .field("flag", &Holder::flag)
            .field("target", &Holder::target)
            .field("peer", &Holder::peer)
            .field("anchor", &Holder::anchor)
            .field("items", &Holder::items)
            .field("numbers", &Holder::numbers)
            .field("stages", &Holder::stages)
            .field("first", &Holder::first)
            .field("mode", &Holder::mode)
            .field("others", &Holder::others)
            .property("percent", &Holder::percent, &Holder::setPercent)
            .readOnly("doubled", [](const Holder& h) { return h.count * 2; })
            .staticField("awakes", &Holder::awakes);
        // A static outlives each test, so without this the counts would carry over from one test
        // to the next in the same process.
        Holder::awakes = 0;
    }
    /// Loads scenes/NAME.json into `runtime`; the error line when it is refused.
    std::string load(eng::Runtime& runtime, eng::data::FileSceneProvider& provider,
                     const std::string& name) {
        // The runtime is given pointers to the provider, for scenes and for prefabs alike. The
        // callers declare the provider before the runtime, so it is destroyed after it.
        runtime.setSceneProvider(&provider);
        runtime.resources().setProvider(&provider);
        // Attached only now, so the last line it holds comes from this load and not from earlier
        // work of the runtime.
        eng::LogRecorder log(runtime.log());
        if (runtime.loadSceneNow(name)) return {};
        // An empty string means success, so a refusal that logged nothing needs a text of its own
        // or it would pass for a load that worked.
        return log.lines().empty() ? "(refused without a line)" : log.lines().back().text;
    }
    // remove_all deletes symbolic links themselves and does not follow them, so the links to
    // themselves made in one of the tests go as well.
    void TearDown() override { std::filesystem::remove_all(dir_); }

    void write(const std::string& relative, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the next line reads it. The folder must exist already, as ofstream makes none.
        std::ofstream(dir_ / relative) << text;
    }
    std::filesystem::path dir_;
    eng::TypeRegistry types_;
};

TEST_F(SceneFiles, LoadsObjectsFieldsAndReferences) {
    // peer names Spoon, which comes later in the file, so references can be tied only once the
    // objects exist. target and anchor hold the same path and the field's type decides what they
    // get: the object for one, its Transform for the other. A path given to peer yields the Holder
    // on that object.
    write("scenes/main.json", R"({"name": "main", "objects": [
        {"name": "Bowl", "tag": "bowl", "position": [1, 2, 3], "rotation": [0, 90, 0],
         "components": [{"type": "Holder", "count": 3, "speed": 2, "label": "hi",
                         "offset": [0, 1, 0], "tint": "#ff000080", "flag": true,
                         "target": "/Bowl/slime", "peer": "/Spoon", "anchor": "/Bowl/slime",
                         "items": ["/Bowl", "/Bowl/slime"], "numbers": [1, 2, 3]}],
         "children": [{"name": "slime", "active": false, "scale": [2, 2, 2]}]},
        {"name": "Spoon", "components": [{"type": "Holder", "enabled": false}]}]})");
    eng::data::FileSceneProvider provider(types_, dir_);
    eng::Runtime runtime(types_);
    runtime.setSceneProvider(&provider);
    ASSERT_TRUE(runtime.loadSceneNow("main"));

    eng::GameObject* bowl = runtime.find("Bowl");
    ASSERT_NE(bowl, nullptr);
    EXPECT_EQ(bowl->tag(), "bowl");
    EXPECT_NEAR(bowl->transform().position().y, 2.0f, 1e-5f);
    auto* h = bowl->getComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->count, 3);
    EXPECT_FLOAT_EQ(h->speed, 2.0f);
    EXPECT_EQ(h->label, "hi");
    // The last two hex digits are the alpha: 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(h->tint.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_TRUE(h->flag);
    // slime is switched off, so it is looked up with the flag that takes in inactive objects.
    eng::GameObject* slime = runtime.find("/Bowl/slime", true);
    ASSERT_NE(slime, nullptr);
    EXPECT_FALSE(slime->activeSelf());
    EXPECT_EQ(h->target.get(), slime);
    EXPECT_EQ(h->anchor.get(), &slime->transform());
    EXPECT_EQ(h->peer.get(), runtime.find("Spoon")->getComponent<Holder>());
    EXPECT_FALSE(h->peer->enabled());
    ASSERT_EQ(h->items.size(), 2u);
    EXPECT_EQ(h->items[1].get(), slime);
    EXPECT_EQ(h->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(runtime.activeScene().name(), "main");
    // Both scripts are on active objects: awake runs even for the disabled one.
    EXPECT_EQ(Holder::awakes, 2);
}

TEST_F(SceneFiles, BrokenFilesAreRefusedWholeWithTheirPlace) {
    // mustMention is searched for inside an error line, so a row fixes the place and the reason
    // but leaves the rest of the wording free.
    struct Case {
        const char* label;
        std::string text;
        const char* mustMention;
    };
    // The number rows each break a different limit. 1e400 is too big for a double and fails in the
    // JSON parser; 1e300 fits a double but not a float; 18446744073709551615 is 2^64 - 1, valid
    // JSON but beyond an int; and 1e38 would fit a float, yet a position has a tighter bound. The
    // nesting row opens 5000 lists, far past the 64 levels allowed, so that a recursive conversion
    // does not use up the stack.
    const Case cases[] = {
        {"bad json", R"({"objects": [)", "not valid JSON"},
        {"no objects", R"({"name": "x"})", "objects"},
        {"nameless object", R"({"objects": [{"tag": "a"}]})", "needs a name"},
        {"unknown type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "unknown component type \"Nope\""},
        {"unknown field",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder", "cnt": 1}]}]})",
         "object /A, component Holder: unknown field cnt"},
        {"wrong value type",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": "3"}]}]})",
         "field count: expected an int"},
        {"bad vector", R"({"objects": [{"name": "A", "position": [1, 2]}]})", "field position"},
        {"dangling reference",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder", "target": "/B"}]}]})",
         "no object /B"},
        {"reference to a missing component",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder", "peer": "/B"}]},
                         {"name": "B", "components": [{"type": "Other"}]}]})",
         "has no Holder"},
        {"ambiguous reference",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder", "target": "/A/x"}],
                          "children": [{"name": "x"}, {"name": "x"}]}]})",
         "ambiguous"},
        {"second of a one-per-object type",
         R"({"objects": [{"name": "A", "components": [{"type": "Body"}, {"type": "Other"},
                                                      {"type": "Body"}]}]})",
         "object /A, component Body: the object has a Body already; it may hold one Body"},
        {"one derived from a one-per-object type beside it",
         R"({"objects": [{"name": "A", "components": [{"type": "HeavyBody"}, {"type": "Body"}]}]})",
         "the object has a HeavyBody already; it may hold one Body at the most"},
        {"static in scene data",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder", "awakes": 1}]}]})",
         "static"},
        {"number beyond a double",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder", "speed": 1e400}]}]})",
         "not valid JSON: number overflow"},
        {"float beyond a float",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder", "speed": 1e300}]}]})",
         "field speed: expected a number in range"},
        {"int beyond any int",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder",
             "count": 18446744073709551615}]}]})",
         "field count: expected an int in range"},
        {"position beyond range", R"({"objects": [{"name": "A", "position": [0, 1e38, 0]}]})",
         "field position: expected [x, y, z] of numbers in range"},
        {"deep nesting in a value",
         std::string(
             R"({"objects": [{"name": "A", "components": [{"type": "Holder", "numbers": )") +
             std::string(5000, '[') + std::string(5000, ']') + "}]}]}",
         "nested deeper than 64 levels"},
        {"unknown record field",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder",
             "stages": [{"at": 1}, {"at": 2, "wat": "x"}]}]}]})",
         "field stages: item 1: unknown field wat"},
        {"record of the wrong shape",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder", "first": [1, 2]}]}]})",
         "field first: expected an object of Stage"},
        {"reference inside a record",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder",
             "first": {"object": "/Nowhere"}}]}]})",
         "field first: field object: reference /Nowhere: no object /Nowhere"},
        {"enum by an unknown name",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder", "mode": "fast"}]}]})",
         "field mode: expected one of still, moving"},
        {"enum by number",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder", "mode": 1}]}]})",
         "field mode: expected one of still, moving"},
        {"read-only field",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder", "doubled": 4}]}]})",
         "field doubled: read-only"},
        {"children of a missing object",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder",
             "items": {"childrenOf": "/B"}}]}]})",
         "field items: reference /B: no object /B"},
        {"children that lack the component",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder",
             "others": {"childrenOf": "/A"}}], "children": [{"name": "c"}]}]})",
         "childrenOf \"/A\": child c has no Other"},
        {"children in a list of numbers",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder",
             "numbers": {"childrenOf": "/A"}}]}]})",
         "fills only lists of references"},
        {"overrides on a plain object",
         R"({"objects": [{"name": "A", "overrides": {"x": {"active": false}}}]})",
         "only a prefab instance has children to override"},
        {"unknown prefab", R"({"objects": [{"prefab": "Nope"}]})", "no prefab \"Nope\""},
        {"prefab outside resources", R"({"objects": [{"prefab": "../scenes/main"}]})", "no prefab"},
        {"unknown asset", R"({"assets": {"m": {"type": "Material"}}, "objects": []})",
         "unknown asset type"},
    };
    // One provider serves all the rows while broken.json is rewritten under it, so a scene has to
    // be read from disk again at each load.
    eng::data::FileSceneProvider provider(types_, dir_);
    for (const auto& c : cases) {
        write("scenes/broken.json", c.text);
        // A new runtime for each row, so an object found after the load cannot be a leftover from
        // the row before.
        eng::Runtime runtime(types_);
        runtime.setSceneProvider(&provider);
        eng::LogRecorder log(runtime.log());
        EXPECT_FALSE(runtime.loadSceneNow("broken")) << c.label;
        EXPECT_TRUE(log.containsError(c.mustMention))
            << c.label << ": got " << (log.lines().empty() ? "(nothing)" : log.lines().back().text);
        EXPECT_TRUE(log.containsError("scenes/broken.json")) << c.label;
        // Nothing of a refused file is built.
        EXPECT_EQ(runtime.find("A", true), nullptr) << c.label;
        // SetUp set the count to zero and no row may start a Holder, so it must still be zero
        // after the last one, even for files whose first objects are well formed.
        EXPECT_EQ(Holder::awakes, 0) << c.label;
    }
}

TEST_F(SceneFiles, SceneNamesFromDataCannotLeaveTheScenesFolder) {
    // Placed beside the scenes folder, one level up, where "../secret" and "a/../../secret" would
    // both arrive if the name were simply joined to the path.
    write("secret.json", R"({"objects": [{"name": "Leak"}]})");
    eng::data::FileSceneProvider provider(types_, dir_);
    eng::Runtime runtime(types_);
    runtime.setSceneProvider(&provider);
    eng::LogRecorder log(runtime.log());
    for (const char* name :
         {"../secret", "/etc/passwd", "", "a/../../secret", "x\n[info] Scene \"shop\" activated"}) {
        EXPECT_FALSE(runtime.loadScene(name)) << name;
        // The asynchronous call returns an operation even for a refused name, already marked as
        // failed, so a caller can test it without waiting for a frame.
        EXPECT_TRUE(runtime.loadSceneAsync(name)->failed()) << name;
    }
    EXPECT_EQ(runtime.find("Leak", true), nullptr);
    // A name from data is quoted, never let loose: a newline in it cannot forge a line.
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.text.find('\n'), std::string::npos) << line.text;
    }
    // The log must hold a backslash followed by the letter n, and quotes with a backslash before
    // them, in place of the raw characters.
    EXPECT_TRUE(log.containsError("\"x\\n[info] Scene \\\"shop\\\" activated\""));
}

TEST_F(SceneFiles, PrefabInstancesTakeOverridesAndKeepTheirOwnReferences) {
    // The reference is written with the prefab's own root name, /Jar/lid. The scene below renames
    // the instance to RedJar, and the reference still has to find that instance's lid.
    write("resources/Props/Jar.json", R"({"name": "Jar", "objects": [
        {"name": "Jar", "tag": "jar", "components": [{"type": "Holder", "count": 1,
                                                       "target": "/Jar/lid"}],
         "children": [{"name": "lid"}]}]})");
    // The instance's component list does two things: Holder exists in the prefab and has its count
    // replaced, while Other does not and is added. In the same way label joins the prefab's lid as
    // another child. In Shelf, "/RedJar/lid" with a leading slash is a place in the scene, and
    // "Props/Jar" without one names a prefab.
    write("scenes/shop.json", R"({"objects": [
        {"prefab": "Props/Jar", "name": "RedJar", "position": [5, 0, 0],
         "components": [{"type": "Holder", "count": 7}, {"type": "Other"}],
         "children": [{"name": "label"}]},
        {"name": "Shelf", "components": [{"type": "Holder", "target": "/RedJar/lid",
                                          "items": ["Props/Jar"]}]}]})");
    eng::data::FileSceneProvider provider(types_, dir_);
    eng::Runtime runtime(types_);
    runtime.setSceneProvider(&provider);
    runtime.resources().setProvider(&provider);
    ASSERT_TRUE(runtime.loadSceneNow("shop"));

    eng::GameObject* jar = runtime.find("RedJar");
    ASSERT_NE(jar, nullptr);
    EXPECT_EQ(jar->tag(), "jar");
    EXPECT_NEAR(jar->transform().position().x, 5.0f, 1e-6f);
    auto* h = jar->getComponent<Holder>();
    EXPECT_EQ(h->count, 7);                                   // overridden
    EXPECT_EQ(h->target.get(), runtime.find("/RedJar/lid"));  // the prefab's own path
    EXPECT_NE(jar->getComponent<Other>(), nullptr);
    EXPECT_NE(runtime.find("/RedJar/label"), nullptr);

    auto* shelf = runtime.find("Shelf")->getComponent<Holder>();
    EXPECT_EQ(shelf->target.get(), runtime.find("/RedJar/lid"));
    // A prefab named in a field is its template: never live, and instantiable.
    ASSERT_EQ(shelf->items.size(), 1u);
    eng::GameObject* tmpl = shelf->items[0].get();
    ASSERT_NE(tmpl, nullptr);
    EXPECT_TRUE(tmpl->isTemplate());
    EXPECT_FALSE(tmpl->activeInHierarchy());
    // The count is taken after the scene and the template exist, so the one further awake belongs
    // to the copy.
    const int before = Holder::awakes;
    eng::GameObject* copy = runtime.instantiate(*tmpl);
    EXPECT_EQ(Holder::awakes, before + 1);
    // The copy's target must be its own lid, not the template's. find may return null, so the
    // conditional keeps the line from dereferencing it and compares target with null in that case.
    EXPECT_EQ(
        copy->getComponent<Holder>()->target.get(),
        copy->transform().find("lid") ? &copy->transform().find("lid")->gameObject() : nullptr);
    EXPECT_EQ(runtime.resources().loadPrefab("Props/Jar"), tmpl);  // loaded once
}

TEST_F(SceneFiles, UnknownResourcesGiveNullAndAnErrorLine) {
    // The file itself is valid JSON; it is the component type inside it that does not exist, so
    // the error has to name Nope and not merely the path.
    write("resources/Props/Broken.json",
          R"({"objects": [{"name": "B", "components": [{"type": "Nope"}]}]})");
    eng::data::FileSceneProvider provider(types_, dir_);
    eng::Runtime runtime(types_);
    runtime.resources().setProvider(&provider);
    eng::LogRecorder log(runtime.log());
    struct Case {
        const char* path;
        const char* mustMention;
    };
    for (const Case& c : {Case{"Props/Missing", "Props/Missing"}, Case{"Props/Broken", "Nope"},
                          Case{"../scenes/x", "not a resource path"}}) {
        // Cleared for each path so that an earlier error cannot satisfy the check. One matching
        // line from either of the two calls is enough.
        log.clear();
        EXPECT_EQ(runtime.resources().loadPrefab(c.path), nullptr) << c.path;
        EXPECT_EQ(runtime.resources().loadAsset(c.path), nullptr) << c.path;
        EXPECT_TRUE(log.containsError(c.mustMention)) << c.path;
    }
}

TEST_F(SceneFiles, FilesThatCannotBeStatedAreRefusedNotThrownAbout) {
    // A link to itself, and a path that runs through a plain file: asking what they are
    // fails, and the answer must be an error line, never an exception out of the engine.
    namespace fs = std::filesystem;
    write("scenes/main.json", R"({"objects": [{"name": "Kept"}]})");
    // An ordinary file under a name that the link through.json uses as if it were a folder.
    write("plain", "a file, not a folder");
    // A relative target is looked up from the link's own folder, so this link leads back to itself
    // and resolving it fails. The next one leads from scenes up to the file plain and then tries
    // to go inside it, which fails for another reason.
    fs::create_symlink("loop.json", dir_ / "scenes" / "loop.json");
    fs::create_symlink("../plain/x.json", dir_ / "scenes" / "through.json");
    fs::create_symlink("Loop.json", dir_ / "resources" / "Loop.json");
    fs::create_symlink("build.json", dir_ / "scenes" / "build.json");

    // The links have to be in place first, because the provider has read the build list by the
    // time it is constructed. A list that cannot be read is kept as text for buildListError, and
    // scenes can still be loaded by name.
    eng::data::FileSceneProvider provider(types_, dir_);
    EXPECT_NE(provider.buildListError().find("build.json"), std::string::npos)
        << provider.buildListError();
    eng::Runtime runtime(types_);
    runtime.setSceneProvider(&provider);
    runtime.resources().setProvider(&provider);
    ASSERT_TRUE(runtime.loadSceneNow("main"));
    eng::LogRecorder log(runtime.log());
    for (const char* scene : {"loop", "through"}) {
        EXPECT_FALSE(provider.exists(scene)) << scene;
        EXPECT_FALSE(runtime.loadScene(scene)) << scene;
        EXPECT_TRUE(log.containsError(scene)) << scene;
    }
    // A load that had been queued in spite of returning false would take place in this frame and
    // remove Kept.
    runtime.step(1.0f / 60);
    EXPECT_NE(runtime.find("Kept"), nullptr) << "the game keeps the scene it had";
    EXPECT_FALSE(provider.hasPrefab("Loop"));
    EXPECT_EQ(runtime.resources().loadPrefab("Loop"), nullptr);
    EXPECT_TRUE(log.containsError("Loop"));
}

TEST_F(SceneFiles, BuildListGivesIndicesAndAnyFileLoadsByName) {
    write("scenes/build.json", R"({"scenes": ["first", "second"]})");
    write("scenes/first.json", R"({"objects": [{"name": "One"}]})");
    write("scenes/second.json", R"({"objects": [{"name": "Two"}]})");
    write("scenes/extra.json", R"({"objects": [{"name": "Three"}]})");
    eng::data::FileSceneProvider provider(types_, dir_);
    // An empty text stands for a build list that was read without trouble.
    EXPECT_TRUE(provider.buildListError().empty());
    eng::Runtime runtime(types_);
    runtime.setSceneProvider(&provider);
    // Indices count from zero in the order of the list, so 1 is "second". The scene is looked at
    // only after a step, whereas loadSceneNow in the other tests needs none.
    ASSERT_TRUE(runtime.loadScene(1));
    runtime.step(1.0f / 60);
    EXPECT_EQ(runtime.activeScene().name(), "second");
    EXPECT_EQ(runtime.activeScene().buildIndex(), 1);
    ASSERT_TRUE(runtime.loadScene("extra"));
    runtime.step(1.0f / 60);
    // extra.json is in the folder but not in the list: it loads by name and has -1 for an index.
    EXPECT_EQ(runtime.activeScene().buildIndex(), -1);
    EXPECT_NE(runtime.find("Three"), nullptr);
    EXPECT_EQ(runtime.find("Two"), nullptr);
    eng::LogRecorder log(runtime.log());
    // The list holds two scenes, so 0 and 1 are the valid indices.
    EXPECT_FALSE(runtime.loadScene(5));
    EXPECT_TRUE(log.containsError("build index 5"));
}

TEST_F(SceneFiles, RecordsEnumsAndPropertiesReadAsWrittenAndDumpBack) {
    // The entries leave fields out on purpose: first gives no at, and the first stage gives
    // neither what nor object, so the defaults of Stage can be told apart from values that were
    // read.
    write("scenes/main.json", R"({"objects": [
        {"name": "A", "components": [{"type": "Holder", "count": 2, "mode": "moving",
            "percent": 250,
            "first": {"what": "pour", "object": "/A/b"},
            "stages": [{"at": 1, "kind": "moving"}, {"at": 2, "what": "stir", "object": "/A"}]}],
         "children": [{"name": "b"}]}]})");
    eng::data::FileSceneProvider provider(types_, dir_);
    eng::Runtime runtime(types_);
    ASSERT_EQ(load(runtime, provider, "main"), "");
    auto* h = runtime.find("A")->getComponent<Holder>();
    EXPECT_EQ(h->mode, Stage::Kind::Moving);
    EXPECT_EQ(h->percent(), 100) << "the property's setter keeps its rule";
    EXPECT_EQ(h->first.what, "pour");
    EXPECT_EQ(h->first.at, 0) << "fields a record entry leaves out keep their defaults";
    EXPECT_EQ(h->first.object.get(), runtime.find("/A/b"));
    ASSERT_EQ(h->stages.size(), 2u);
    EXPECT_EQ(h->stages[0].kind, Stage::Kind::Moving);
    EXPECT_EQ(h->stages[0].what, "none");
    EXPECT_EQ(h->stages[1].object.get(), runtime.find("A"));

    // The dump form reads back into the same values.
    const auto field = [&](const char* name) { return h->type().findField(name); };
    // The result of findField is used without a null check throughout, so the names passed must be
    // registered on Holder.
    const nlohmann::json stages = eng::data::valueToJson(field("stages")->get(h));
    // The dump writes out all four fields, including the kind that the file left to its default.
    // The enum appears by name and the reference as a path, which are the forms the loader
    // accepts.
    EXPECT_EQ(stages[1],
              (nlohmann::json{{"at", 2}, {"what", "stir"}, {"kind", "still"}, {"object", "/A"}}));
    EXPECT_EQ(eng::data::valueToJson(field("mode")->get(h)), "moving");
    // Worked out from count at the time of the read: 2 * 2.
    EXPECT_EQ(eng::data::valueToJson(field("doubled")->get(h)), 4);
    // The paths in the dump are looked up among the objects now in the runtime, so "/A" becomes
    // the live object again.
    auto back = eng::data::valueFromJson(stages, field("stages")->type, types_,
                                         eng::data::liveResolver(runtime));
    ASSERT_TRUE(back) << back.error();
    // Emptied first, so what is found afterwards can only have come from set.
    h->stages.clear();
    ASSERT_TRUE(field("stages")->set(h, back.value()));
    EXPECT_EQ(h->stages[1].what, "stir");
    EXPECT_EQ(h->stages[1].object.get(), runtime.find("A"));
    // A refused set must also have no side effect, so count, from which doubled is derived, is
    // still 2.
    EXPECT_FALSE(field("doubled")->set(h, eng::Value(6)));
    EXPECT_EQ(h->count, 2);
}

TEST_F(SceneFiles, InstantiateKeepsReferencesInsideRecordsPointingIntoTheCopy) {
    write("scenes/main.json", R"({"objects": [
        {"name": "A", "components": [{"type": "Holder", "stages": [{"object": "/A/b"}]}],
         "children": [{"name": "b"}]}]})");
    eng::data::FileSceneProvider provider(types_, dir_);
    eng::Runtime runtime(types_);
    ASSERT_EQ(load(runtime, provider, "main"), "");
    // The original stays in the scene with a b of its own. A reference copied as it stands would
    // still be valid but would point at that one, which is why the check compares with the copy's
    // own child.
    eng::GameObject* copy = runtime.instantiate(*runtime.find("A"));
    auto* h = copy->getComponent<Holder>();
    ASSERT_EQ(h->stages.size(), 1u);
    EXPECT_EQ(h->stages[0].object.get(), &copy->transform().find("b")->gameObject());
}

TEST_F(SceneFiles, ManyPrefabInstancesTakeOverridesByChildPathAndFillListsOfChildren) {
    write("resources/Props/Needle.json", R"({"objects": [
        {"name": "Needle", "tag": "needle", "components": [{"type": "Other", "n": 1}],
         "children": [{"name": "tip", "components": [{"type": "Holder", "target": "/Needle"}],
                       "children": [{"name": "glow", "active": true}]}]}]})");
    // Thirty copies of one prefab under one parent, every third one with its glow off.
    nlohmann::json pieces = nlohmann::json::array();
    for (int i = 0; i < 30; ++i) {
        nlohmann::json piece = {{"prefab", "Props/Needle"},
                                {"name", "Needle" + std::to_string(i)},
                                {"position", {i, 0, 0}}};
        // Ten of the thirty match: 0, 3 and so on up to 27.
        if (i % 3 == 0) {
            // Override keys are paths that start below the instance's root, so the root's name is
            // not part of them and "tip/glow" reaches two levels down.
            piece["overrides"] = {
                {"tip", {{"tag", "dull"}, {"components", {{{"type", "Holder"}, {"count", i}}}}}},
                {"tip/glow", {{"active", false}}}};
        }
        pieces.push_back(piece);
    }
    // nlohmann turns a brace list into an object when each element is a pair that starts with a
    // string, and into an array otherwise. The extra braces around a lone component are what make
    // it a list of one.
    nlohmann::json scene = {{"objects",
                             {{{"name", "Needles"}, {"children", pieces}},
                              {{"name", "Game"},
                               {"components",
                                {{{"type", "Holder"},
                                  {"items", {{"childrenOf", "/Needles"}}},
                                  {"others", {{"childrenOf", "/Needles"}}}}}}}}}};
    write("scenes/needles.json", scene.dump());
    eng::data::FileSceneProvider provider(types_, dir_);
    eng::Runtime runtime(types_);
    ASSERT_EQ(load(runtime, provider, "needles"), "");

    auto* game = runtime.find("Game")->getComponent<Holder>();
    // childrenOf takes the direct children in their order. Were deeper objects counted, the tips
    // and glows would make the list three times as long.
    ASSERT_EQ(game->items.size(), 30u);
    ASSERT_EQ(game->others.size(), 30u);
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        eng::GameObject* needle = game->items[static_cast<std::size_t>(i)].get();
        ASSERT_NE(needle, nullptr);
        EXPECT_EQ(needle->name(), "Needle" + std::to_string(i));
        // The same childrenOf value fills a list of Other references: the element type makes it
        // pick that component from each child.
        EXPECT_EQ(game->others[static_cast<std::size_t>(i)].get(), needle->getComponent<Other>());
        eng::GameObject& tip = needle->transform().find("tip")->gameObject();
        EXPECT_EQ(tip.getComponent<Holder>()->target.get(), needle) << "each copy its own";
        // Needles without an override show the default tag, since the prefab gives tip none.
        EXPECT_EQ(tip.tag(), i % 3 == 0 ? "dull" : "Untagged");
        // For needle 0 the overridden count equals the default of 0, so there it is the tag that
        // proves the override was applied.
        EXPECT_EQ(tip.getComponent<Holder>()->count, i % 3 == 0 ? i : 0);
        EXPECT_EQ(needle->transform().find("tip/glow")->gameObject().activeSelf(), i % 3 != 0);
    }
}

TEST_F(SceneFiles, OverridesThatDoNotFitThePrefabAreRefusedNamingTheInstance) {
    write("resources/Props/Jar.json", R"({"objects": [
        {"name": "Jar", "children": [{"name": "lid", "components": [{"type": "Other"}]}]}]})");
    write("resources/Props/Loop.json", R"({"objects": [
        {"name": "Loop", "children": [{"prefab": "Props/Loop"}]}]})");
    struct Case {
        const char* instance;
        const char* mustMention;
    };
    // An override reaches only what the prefab already has: the Holder row is refused because lid
    // has none, although the instance's own component list, one level up, may add new components.
    // Names cannot be changed either, as the paths depend on them. The Loop row is a prefab with
    // itself as a child, which could not be built in a finite number of steps.
    const Case cases[] = {
        {R"({"prefab": "Props/Jar", "overrides": {"cap": {"active": false}}})",
         "object /Jar, field overrides, cap: the prefab \"Props/Jar\" has no child cap"},
        {R"({"prefab": "Props/Jar", "overrides": {"lid": {"components": [{"type": "Holder"}]}}})",
         "lid: the prefab's object has no component Holder to override"},
        {R"({"prefab": "Props/Jar", "overrides": {"lid": {"components": [{"type": "Other", "m": 1}]}}})",
         "overrides, lid, component Other: unknown field m"},
        {R"({"prefab": "Props/Jar", "overrides": {"lid": {"components": [{"type": "Other", "n": "x"}]}}})",
         "overrides, lid, component Other, field n: expected an int"},
        {R"({"prefab": "Props/Jar", "overrides": {"lid": {"name": "cap"}}})",
         "overrides, lid: unknown field name"},
        {R"({"prefab": "Props/Jar", "overrides": ["lid"]})", "field overrides: expected"},
        {R"({"prefab": "Props/Loop"})",
         "resources/Props/Loop.json: the prefab holds an instance of itself"},
    };
    eng::data::FileSceneProvider provider(types_, dir_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instance);
        // A row holds just the instance; the scene around it is added here.
        write("scenes/broken.json", std::string(R"({"objects": [)") + c.instance + "]}");
        eng::Runtime runtime(types_);
        const std::string error = load(runtime, provider, "broken");
        EXPECT_NE(error.find(c.mustMention), std::string::npos) << error;
        // The prefab is sound in the Jar rows and only the override is wrong, yet no object of it
        // may remain, active or not.
        EXPECT_EQ(runtime.find("Jar", true), nullptr);
    }
}

TEST_F(SceneFiles, PrefabsWhoseFieldsNameThemselvesOrEachOtherLoadOnce) {
    // A piece that spawns its like, and two that spawn each other: each template is made once
    // and the fields point at the templates, however the loads nest.
    write("resources/Props/Self.json", R"({"objects": [
        {"name": "Self", "components": [{"type": "Holder", "target": "Props/Self"}]}]})");
    write("resources/Props/Ping.json", R"({"objects": [
        {"name": "Ping", "components": [{"type": "Holder", "target": "Props/Pong"}]}]})");
    write("resources/Props/Pong.json", R"({"objects": [
        {"name": "Pong", "components": [{"type": "Holder", "target": "Props/Ping"}]}]})");
    // Covers both uses of a self-naming prefab: as a template named in a field, and as an instance
    // placed in the scene.
    write("scenes/main.json", R"({"objects": [
        {"name": "Spawner", "components": [{"type": "Holder", "items": ["Props/Self", "Props/Ping"]}]},
        {"prefab": "Props/Self"}]})");
    eng::data::FileSceneProvider provider(types_, dir_);
    eng::Runtime runtime(types_);
    ASSERT_EQ(load(runtime, provider, "main"), "");
    // These calls come after the scene has loaded and return the templates that load made; the
    // comparisons below are by address, so a second copy of a template would fail them.
    eng::GameObject* self = runtime.resources().loadPrefab("Props/Self");
    eng::GameObject* ping = runtime.resources().loadPrefab("Props/Ping");
    eng::GameObject* pong = runtime.resources().loadPrefab("Props/Pong");
    ASSERT_TRUE(self && ping && pong);
    EXPECT_EQ(self->getComponent<Holder>()->target.get(), self);
    EXPECT_EQ(ping->getComponent<Holder>()->target.get(), pong);
    // Building Ping leads to Pong, which names Ping while Ping is still unfinished. Pong has to
    // receive that same Ping, so a template must be known before its fields are filled.
    EXPECT_EQ(pong->getComponent<Holder>()->target.get(), ping);
    auto* spawner = runtime.find("Spawner")->getComponent<Holder>();
    EXPECT_EQ(spawner->items[0].get(), self);
    EXPECT_EQ(spawner->items[1].get(), ping);
    // The field names the prefab and not a path inside it, so the live instance points at the
    // template and not at itself. A path such as "/Needle" in the other test follows each copy
    // instead.
    EXPECT_EQ(runtime.find("Self")->getComponent<Holder>()->target.get(), self);
}

TEST_F(SceneFiles, PrefabsThatMultiplyAreRefusedAtTheObjectLimit) {
    // Twenty small files, each holding two instances of the next: 2^20 objects if built.
    for (int i = 0; i < 20; ++i) {
        const std::string next = "Props/P" + std::to_string(i + 1);
        write("resources/Props/P" + std::to_string(i) + ".json",
              i == 19 ? std::string(R"({"objects": [{"name": "Leaf"}]})")
                      : R"({"objects": [{"name": "P", "children": [{"prefab": ")" + next +
                            R"("}, {"prefab": ")" + next + R"("}]}]})");
    }
    write("scenes/bomb.json", R"({"objects": [{"prefab": "Props/P0"}]})");
    // From P12 to P19 there are eight levels, 255 objects in all, far below the limit of 50000.
    write("scenes/fine.json", R"({"objects": [{"prefab": "Props/P12"}]})");  // 2^8 objects
    eng::data::FileSceneProvider provider(types_, dir_);
    eng::Runtime runtime(types_);
    const std::string error = load(runtime, provider, "bomb");
    EXPECT_NE(error.find("would build more than 50000 objects"), std::string::npos) << error;
    EXPECT_EQ(runtime.find("P", true), nullptr);
    // The same provider and runtime are used after the refusal, so the count of objects must start
    // afresh with each load and the refused one must leave nothing behind that blocks P12.
    EXPECT_EQ(load(runtime, provider, "fine"), "");
}

}  // namespace
