// Resources loaded by path from assets/resources: prefabs (kept as template object trees that
// instantiate clones) and assets. An unknown path gives null and an error line.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Asset.h"
#include "engine/core/Handle.h"
#include "engine/core/Result.h"

namespace eng {

class GameObject;
class Runtime;

class ResourceProvider {
  public:
    virtual ~ResourceProvider() = default;
    /// Builds the template tree of the prefab at `path` (without hooks), or says why not.
    /// `made` is told the template's root once its objects exist and before their fields are
    /// set, so that a field naming this very prefab (a piece that spawns its like) finds it.
    virtual Result<GameObject*> loadPrefab(Runtime& runtime, std::string_view path,
                                           const std::function<void(GameObject&)>& made) = 0;
    /// Loads the asset at `path`, or says why not.
    virtual Result<std::shared_ptr<Asset>> loadAsset(Runtime& runtime, std::string_view path) = 0;
    /// Whether a prefab file exists at `path` (so callers can tell prefabs from assets).
    virtual bool hasPrefab(std::string_view path) const = 0;
};

class Resources {
  public:
    explicit Resources(Runtime& runtime) : runtime_(runtime) {}
    void setProvider(ResourceProvider* provider) { provider_ = provider; }
    ResourceProvider* provider() const { return provider_; }

    /// The prefab template at `path`, loaded once and kept for the run; null (with an error
    /// line) when there is none. Instantiate it to get live objects.
    GameObject* loadPrefab(std::string_view path);
    /// The asset at `path`, loaded once; null with an error line when missing or broken.
    std::shared_ptr<Asset> loadAsset(std::string_view path);
    template <class A>
    std::shared_ptr<A> load(std::string_view path) {
        return std::dynamic_pointer_cast<A>(loadAsset(path));
    }

  private:
    Runtime& runtime_;
    ResourceProvider* provider_ = nullptr;
    std::map<std::string, Ref<GameObject>, std::less<>> prefabs_;
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> assets_;
};

}  // namespace eng
