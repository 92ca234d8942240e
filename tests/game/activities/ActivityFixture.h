// The bench for activity tests: the whole game (every type, every engine module) on the repo's
// assets, with the game's cross-scene statics back at their initial values, and helpers to
// build small scenes in code from the shared slime assets.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "game/activities/shared/SelectColor.h"
#include "game/app/selectionScene.h"
#include "player/GameHost.h"
#include "player/Registration.h"
#include "tests/support/RepoAssets.h"

namespace test {

struct Registered {
    Registered() { player::registerAll(types); }
    eng::TypeRegistry types;
};

class ActivityFixture : public ::testing::Test {
  protected:
    // Statics belong to the process; each test starts from the game's initial values.
    ActivityFixture() { registered.types.restoreStatics(); }
    ~ActivityFixture() override { registered.types.restoreStatics(); }

    eng::Runtime& rt() { return host.runtime(); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) rt().step(1.0f / 60.0f);
    }
    eng::GameObject& make(std::string name, eng::GameObject* parent = nullptr) {
        return rt().createObject(std::move(name), parent ? &parent->transform() : nullptr);
    }
    template <class T>
    std::shared_ptr<T> asset(std::string_view path) {
        auto a = rt().resources().load<T>(path);
        EXPECT_TRUE(a) << path;
        return a;
    }
    std::shared_ptr<eng::Material> colour(int n) {
        static const char* names[] = {"Pink",  "Lavender", "Mint",  "Sky",
                                      "Lemon", "Peach",    "Galaxy"};
        return asset<eng::Material>(std::string("Slime/Materials/") + names[n]);
    }
    /// An object drawn with `material` by a plain mesh renderer.
    eng::GameObject& drawn(std::string name, std::shared_ptr<eng::Material> material,
                           eng::GameObject* parent = nullptr) {
        eng::GameObject& o = make(std::move(name), parent);
        o.addComponent<eng::MeshRenderer>().setSharedMaterial(std::move(material));
        return o;
    }
    bool loggedError(std::string_view fragment) const { return logs.containsError(fragment); }

    Registered registered;
    player::GameHost host{registered.types, repoAssets()};
    eng::LogRecorder logs{host.runtime().log()};
};

}  // namespace test
