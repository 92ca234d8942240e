/*
 * Looks up prefabs and assets by path in two maps and asks the provider only on a miss, keeping
 * what it returns. Without a provider, or when the provider fails, the caller gets null and the
 * log gets an error line. A failed asset load stores nothing, so the next request for that path
 * asks the provider again.
 */
#include "engine/core/Resources.h"

#include "engine/core/Runtime.h"

namespace eng {

GameObject* Resources::loadPrefab(std::string_view path) {
    auto it = prefabs_.find(path);
    // An entry whose object has been freed reads as empty and counts as a miss, so the template is
    // built again.
    if (it != prefabs_.end() && it->second) return it->second.get();
    if (!provider_) {
        runtime_.log().error("Resources: nothing can be loaded (no provider), asked for \"" +
                             std::string(path) + "\"");
        return nullptr;
    }
    auto result = provider_->loadPrefab(runtime_, path, [&](GameObject& root) {
        prefabs_[std::string(path)] = Ref<GameObject>(root);
    });
    if (!result) {
        runtime_.log().error("Resources: cannot load \"" + std::string(path) +
                             "\": " + result.error());
        return nullptr;
    }
    prefabs_[std::string(path)] = Ref<GameObject>(result.value());
    return result.value();
}

std::shared_ptr<Asset> Resources::loadAsset(std::string_view path) {
    auto it = assets_.find(path);
    if (it != assets_.end()) return it->second;
    if (!provider_) {
        runtime_.log().error("Resources: nothing can be loaded (no provider), asked for \"" +
                             std::string(path) + "\"");
        return nullptr;
    }
    auto result = provider_->loadAsset(runtime_, path);
    if (!result) {
        runtime_.log().error("Resources: cannot load \"" + std::string(path) +
                             "\": " + result.error());
        return nullptr;
    }
    assets_[std::string(path)] = result.value();
    return result.value();
}

}  // namespace eng
