// Scenes and resources from the asset folder: assets/scenes/NAME.json, the build list
// assets/scenes/build.json and assets/resources/PATH.json (prefabs and assets). Every file is
// checked whole before anything is built from it (format: docs/scene-format.md).
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"

namespace eng::data {

/// Makes an asset of one registered type from its JSON description ({"type": ..., ...}).
/// `where` names the file and key for error messages.
using AssetLoader = std::function<Result<std::shared_ptr<Asset>>(const nlohmann::json& desc,
                                                                 const std::string& where)>;

class FileSceneProvider final : public SceneProvider, public ResourceProvider {
  public:
    /// `assetsDir` holds scenes/ and resources/. The build list is read now; a broken one is
    /// reported by buildListError() and counts as empty.
    FileSceneProvider(const TypeRegistry& types, std::filesystem::path assetsDir);

    /// Teaches the provider an asset type ("Material", "Mesh", ...).
    void addAssetLoader(std::string typeName, AssetLoader loader);
    const std::string& buildListError() const { return buildListError_; }
    const std::filesystem::path& assetsDir() const { return assetsDir_; }
    /// Scene names of the build list, in index order.
    const std::vector<std::string>& buildList() const { return buildList_; }

    // SceneProvider
    int buildIndexOf(std::string_view name) const override;
    std::optional<std::string> nameAt(int buildIndex) const override;
    bool exists(std::string_view name) const override;
    Result<std::string> read(std::string_view name) const override;
    /// Thread-safe: the runtime prepares asynchronous loads on a loading thread.
    Result<std::unique_ptr<PreparedScene>> prepare(std::string_view name,
                                                   const std::string& text) override;

    // ResourceProvider
    Result<GameObject*> loadPrefab(Runtime& runtime, std::string_view path,
                                   const std::function<void(GameObject&)>& made) override;
    Result<std::shared_ptr<Asset>> loadAsset(Runtime& runtime, std::string_view path) override;
    bool hasPrefab(std::string_view path) const override;

    /// Checks a scene file's text without a runtime (for tools and tests).
    Status check(std::string_view fileLabel, const std::string& text);
    /// Checks the resource at `path` whole: a prefab (a file with "objects") or an asset
    /// description, as a load would read it.
    Status checkResource(std::string_view path);

  private:
    friend class SceneDocument;
    std::filesystem::path scenePath(std::string_view name) const;
    std::filesystem::path resourcePath(std::string_view path) const;
    Result<nlohmann::json> readJson(const std::filesystem::path& file) const;
    /// Loads and checks an asset description from resources (cached).
    Result<std::shared_ptr<Asset>> resourceAsset(std::string_view path);
    Result<std::shared_ptr<Asset>> makeAsset(const nlohmann::json& desc, const std::string& where);

    const TypeRegistry& types_;
    std::filesystem::path assetsDir_;
    std::vector<std::string> buildList_;
    std::string buildListError_;
    std::map<std::string, AssetLoader, std::less<>> loaders_;
    std::mutex cacheMutex_;  ///< guards assetCache_ (scenes are also prepared on a loading thread)
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> assetCache_;
};

/// Safe relative path check for names that come from data: no "..", no absolute paths.
bool isSafeRelativeName(std::string_view name);

}  // namespace eng::data
