// The injection kit on a scene built in code: installers bind first, every receiver of the
// scene (inactive ones too) is injected before any component starts, an unbound argument
// skips only its receiver and names it, and a second binding of a type keeps the first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Script.h"
#include "kits/di/Container.h"
#include "tests/support/FakeSceneProvider.h"

namespace {

// Components are created through the type registry and receive no test data, so they reach the
// running fixture's record through this pointer. The fixture sets it and clears it again; it is
// null between tests.
std::vector<std::string>* gRecord = nullptr;

struct Oven : eng::Script {
    void start() override { gRecord->push_back("start " + name()); }
};
struct Whisk : eng::Script {};
// Registered like the others, but the installer has no branch that binds it, which makes it the
// argument that cannot be filled.
struct Missing : eng::Script {};

/// Wants an oven and a whisk.
struct Baker : eng::Script, kits::di::Injectable {
    eng::Ref<Oven> oven;
    eng::Ref<Whisk> whisk;
    bool inject(kits::di::Injector& injector) override {
        return injector.call(*this, &Baker::take);
    }
    // Writes to the same record as start(), so a single list shows whether every injection came
    // before the first start.
    void take(Oven& o, Whisk& w) {
        oven = &o;
        whisk = &w;
        gRecord->push_back("inject " + name());
    }
    void start() override { gRecord->push_back("start " + name()); }
};

/// Wants something nobody binds.
struct Dreamer : eng::Script, kits::di::Injectable {
    bool inject(kits::di::Injector& injector) override {
        return injector.call(*this, &Dreamer::take);
    }
    // An "inject Dreamer" entry would mean the call went ahead without its second argument.
    void take(Oven&, Missing&) { gRecord->push_back("inject " + name()); }
};

struct KitchenInstaller : kits::di::Installer {
    std::vector<eng::Ref<eng::Component>> things;
    // Binds in the order of the list, so the list decides which of two ovens is first. A component
    // that is neither an oven nor a whisk is passed over.
    void installBindings(kits::di::Container& c) override {
        for (auto& t : things) {
            if (auto* o = dynamic_cast<Oven*>(t.get())) c.bind(o);
            if (auto* w = dynamic_cast<Whisk*>(t.get())) c.bind(w);
        }
    }
};

class Injection : public ::testing::Test {
  protected:
    // Each type is added after its base: KitchenInstaller names the kit's Installer as base, so it
    // follows registerDi.
    Injection() {
        gRecord = &record;
        types.add<Oven, eng::Script>("Oven");
        types.add<Whisk, eng::Script>("Whisk");
        types.add<Missing, eng::Script>("Missing");
        types.add<Baker, eng::Script>("Baker");
        types.add<Dreamer, eng::Script>("Dreamer");
        kits::di::registerDi(types);
        types.add<KitchenInstaller, kits::di::Installer>("KitchenInstaller");
        runtime.setSceneProvider(&scenes);
    }
    // The runtime is a member and is destroyed after this body, so a component here must not write
    // to the record while it is being destroyed.
    ~Injection() override { gRecord = nullptr; }

    // The looked-up type is dereferenced unchecked, so T must be among those registered in the
    // constructor.
    template <class T>
    T& add(eng::GameObject& o) {
        return static_cast<T&>(runtime.newComponent(o, *types.of<T>()));
    }

    std::vector<std::string> record;
    eng::TypeRegistry types;
    eng::Runtime runtime{types};
    eng::LogRecorder logs{runtime.log()};
    test::FakeSceneProvider scenes;
};

TEST_F(Injection, EveryReceiverIsInjectedBeforeAnyStartAndAnUnboundOneIsSkippedByName) {
    scenes.add("Bakery", [this](eng::Runtime& rt, eng::Scene& scene) {
        // Receivers come before the root in the tree and one sits on an inactive object:
        // the root still reaches them all at its awake.
        auto& early = rt.newObject("Early", nullptr, &scene);
        add<Baker>(early);
        auto& shelf = rt.newObject("Shelf", nullptr, &scene);
        // Asleep hangs under this object and is therefore inactive too: it must be injected, yet
        // it never starts.
        shelf.setActive(false);
        auto& asleep = rt.newObject("Asleep", &shelf.transform(), &scene);
        add<Baker>(asleep);
        auto& dreamer = rt.newObject("Dreamer", nullptr, &scene);
        add<Dreamer>(dreamer);
        auto& kit = rt.newObject("Kit", nullptr, &scene);
        auto& oven = add<Oven>(kit);
        auto& spare = rt.newObject("SpareOven", nullptr, &scene);
        auto& secondOven = add<Oven>(spare);
        auto& whisk = add<Whisk>(kit);
        auto& installer = add<KitchenInstaller>(kit);
        installer.things = {eng::Ref<eng::Component>(oven), eng::Ref<eng::Component>(secondOven),
                            eng::Ref<eng::Component>(whisk)};
        auto& root = add<kits::di::InjectionRoot>(kit);
        root.installers = {eng::Ref<kits::di::Installer>(installer)};
        // Only the root objects are listed; Asleep comes along as the child of Shelf.
        return std::vector<eng::GameObject*>{&early, &shelf, &dreamer, &kit, &spare};
    });
    ASSERT_TRUE(runtime.loadSceneNow("Bakery"));
    runtime.step(1.0f / 60.0f);

    // Both "start Kit" and "start SpareOven" come from ovens. Whisk and Dreamer have no start() of
    // their own, so they leave no entry.
    EXPECT_EQ(record, (std::vector<std::string>{"inject Early", "inject Asleep", "start Early",
                                                "start Kit", "start SpareOven"}));
    auto* asleep = runtime.find("/Shelf/Asleep", true)->getComponent<Baker>();
    EXPECT_EQ(asleep->oven.get(), runtime.find("Kit")->getComponent<Oven>())
        << "the first oven bound stays bound";
    auto* root = runtime.find("Kit")->getComponent<kits::di::InjectionRoot>();
    EXPECT_EQ(root->injected(), 2);
    EXPECT_EQ(root->skipped(), 1);

    std::vector<std::string> errors;
    for (const auto& line : logs.lines()) {
        if (line.level == eng::LogLevel::Error) errors.push_back(line.text);
    }
    // Installers run before receivers, so the duplicate oven is reported first and Dreamer's lack
    // second.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Oven is bound already"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("/SpareOven"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("/Dreamer (Dreamer) needs a Missing"), std::string::npos) << errors[1];
}

}  // namespace
