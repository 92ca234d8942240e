// Scenes built in code for tests: each scene name maps to a function that builds its objects,
// so loads, activation and unloads are exercised without scene files.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Scene.h"

namespace test {

class FakeSceneProvider : public eng::SceneProvider {
  public:
    /// Builds the scene's objects with Runtime::newObject / newComponent (no hooks) and
    /// returns its roots.
    using Builder = std::function<std::vector<eng::GameObject*>(eng::Runtime&, eng::Scene&)>;

    /// Adds a scene; the order of adding is the build order.
    void add(std::string name, Builder build);
    /// A scene that exists and reads, but is refused when checked (a broken file).
    void addBroken(std::string name, std::string why);

    int buildIndexOf(std::string_view name) const override;
    std::optional<std::string> nameAt(int buildIndex) const override;
    bool exists(std::string_view name) const override;
    eng::Result<std::string> read(std::string_view name) const override;
    eng::Result<std::unique_ptr<eng::PreparedScene>> prepare(std::string_view name,
                                                             const std::string& text) override;

  private:
    struct Entry {
        Builder build;
        std::string brokenBecause;  ///< empty for a good scene
    };
    std::vector<std::string> order_;
    std::map<std::string, Entry, std::less<>> scenes_;  // not changed while a load reads
};

}  // namespace test
