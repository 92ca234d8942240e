// SceneDocument: a scene or prefab file read and checked whole, ready to be built into objects
// without further errors. Prefab instances share one parsed and checked copy of each prefab per
// load; references, overrides and field values are checked against the registry here.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/core/Result.h"
#include "engine/core/Scene.h"
#include "engine/data/ValueJson.h"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

namespace eng::data {

class FileSceneProvider;

namespace detail {

struct ObjDesc;
using AssetMap = std::map<std::string, std::shared_ptr<Asset>, std::less<>>;

/// The names references are resolved against: a scene file's roots, or one prefab copy's root.
struct Scope {
    std::vector<std::pair<std::string, ObjDesc*>> roots;
    std::string file;
    std::shared_ptr<const AssetMap> assets;
};

struct FieldDesc {
    const FieldInfo* info;
    const nlohmann::json* value;
    const Scope* scope;
    std::string where;
    bool checked = false;  ///< already checked on the prefab this was copied from
};

struct CompDesc {
    const TypeInfo* type;
    bool enabled = true;
    std::vector<FieldDesc> fields;
};

struct ObjDesc {
    std::string name;
    std::string tag = "Untagged";
    bool active = true;
    glm::vec3 position{0.0f}, rotation{0.0f}, scale{1.0f};
    std::vector<CompDesc> components;
    std::vector<std::unique_ptr<ObjDesc>> children;
    ObjDesc* parent = nullptr;
    std::string where;  // "file: object /A/b"
};

/// What a reference inside a document points at.
struct Target {
    ObjDesc* object = nullptr;
    int component = -1;  // -1: the object itself, -2: its transform
    std::string prefab;  // set for references to prefab resources instead
};

}  // namespace detail

class SceneDocument final : public PreparedScene {
  public:
    /// A load that would build more is refused (scenes of the game hold up to a few thousand).
    static constexpr int kMaxObjectsPerLoad = 50'000;

    SceneDocument(FileSceneProvider& provider, const TypeRegistry& types)
        : provider_(provider), types_(types) {}

    /// Reads a whole scene (or prefab) document; every error is found here.
    /// `document` is kept alive by the scene: the checked fields point into it.
    Status parse(const std::string& file, std::shared_ptr<const nlohmann::json> document,
                 bool prefab);
    std::vector<GameObject*> build(Runtime& runtime, Scene& scene) override;
    void warmAssets() const override;
    /// Builds the prefab's template tree; `made` (if any) hears of its root before any field
    /// is set.
    GameObject* buildTemplate(Runtime& runtime, const std::function<void(GameObject&)>& made = {});

  private:
    using ObjDesc = detail::ObjDesc;
    using Scope = detail::Scope;
    using Built = std::map<const ObjDesc*, GameObject*>;
    struct Template {
        std::unique_ptr<ObjDesc> root;
        int objects = 0;    ///< in the tree, nested instances included
        std::string error;  ///< a prefab that failed fails every instance the same way
    };

    Status parseAssets(const nlohmann::json& doc, Scope& scope);
    Result<std::unique_ptr<ObjDesc>> parseObject(const nlohmann::json& j, const Scope& scope,
                                                 ObjDesc* parent, const std::string& parentPath,
                                                 int depth);
    /// A fresh copy of the prefab at `path` (parsed and checked on first use in this load).
    Result<std::unique_ptr<ObjDesc>> instanceOf(const std::string& path, ObjDesc* parent,
                                                const std::string& where);
    Status parseComponents(const nlohmann::json& list, ObjDesc& object, const Scope& scope,
                           bool merge);
    Status parseOverrides(const nlohmann::json& overrides, ObjDesc& instance, const Scope& scope,
                          const std::string& prefab);
    Status parsePose(const nlohmann::json& j, ObjDesc& d);
    Status checkFields(ObjDesc& root);
    Result<detail::Target> resolve(std::string_view text, const FieldType& type,
                                   const Scope& scope) const;
    RefResolver resolverFor(const Scope& scope, const Built* built, Runtime* runtime) const;
    GameObject& create(Runtime& runtime, const ObjDesc& d, Transform* parent, Scene* scene,
                       bool asTemplate, Built& built);
    void assign(Runtime& runtime, const Built& built);
    bool prefabExists(std::string_view path) const;
    /// Keeps the assets a checked field names, for warmAssets.
    void noteAssets(const Value& v);
    Error tooManyObjects(const std::string& where) const;

    FileSceneProvider& provider_;
    const TypeRegistry& types_;
    std::vector<std::shared_ptr<const nlohmann::json>> keep_;  // documents fields point into
    std::vector<std::unique_ptr<Scope>> scopes_;
    std::vector<std::unique_ptr<ObjDesc>> roots_;
    std::map<std::string, Template, std::less<>> templates_;
    std::set<std::string, std::less<>> parsingTemplates_;  // a prefab may not hold itself
    mutable std::map<std::string, bool, std::less<>> prefabExists_;
    std::vector<std::shared_ptr<Asset>> assets_;  ///< named by the scene's fields
    int objects_ = 0;  ///< made by this load so far, every prefab's own tree included
};

}  // namespace eng::data
