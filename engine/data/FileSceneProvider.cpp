#include "engine/data/FileSceneProvider.h"

#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/data/ValueJson.h"

namespace eng::data {

using nlohmann::json;

bool isSafeRelativeName(std::string_view name) {
    if (name.empty() || name.size() > 200 || name.front() == '/') return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        const auto slash = name.find('/', start);
        const std::string_view part = name.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part) {
            const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                            (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' ||
                            c == ' ' || c == '(' || c == ')';
            if (!ok) return false;
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

// ---------------------------------------------------------------- the checked document

namespace {

struct ObjDesc;

/// The names references are resolved against: a scene file's roots, or one prefab's root.
struct Scope {
    std::vector<std::pair<std::string, ObjDesc*>> roots;
    std::string file;
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> assets;
};

struct FieldDesc {
    const FieldInfo* info;
    const json* value;
    const Scope* scope;
    std::string where;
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

}  // namespace

class SceneDocument final : public PreparedScene {
  public:
    SceneDocument(FileSceneProvider& provider, const TypeRegistry& types)
        : provider_(provider), types_(types) {}

    /// Reads a whole scene (or prefab) document; every error is found here.
    /// `document` is kept alive by the scene: the checked fields point into it.
    Status parse(const std::string& file, std::shared_ptr<const json> document, bool prefab);
    std::vector<GameObject*> build(Runtime& runtime, Scene& scene) override;
    GameObject* buildTemplate(Runtime& runtime);

  private:
    Status parseAssets(const json& doc, Scope& scope);
    Result<std::unique_ptr<ObjDesc>> parseObject(const json& j, Scope& scope, ObjDesc* parent,
                                                 const std::string& parentPath, int depth);
    Status parseComponents(const json& list, ObjDesc& object, Scope& scope, bool merge);
    Status checkFields();
    Result<Target> resolve(std::string_view text, const FieldType& type, const Scope& scope) const;
    RefResolver resolverFor(const Scope& scope, const std::map<const ObjDesc*, GameObject*>* built,
                            Runtime* runtime) const;
    GameObject& create(Runtime& runtime, const ObjDesc& d, Transform* parent, Scene* scene,
                       bool asTemplate, std::map<const ObjDesc*, GameObject*>& built);
    void assign(Runtime& runtime, const std::map<const ObjDesc*, GameObject*>& built);

    FileSceneProvider& provider_;
    const TypeRegistry& types_;
    std::vector<std::shared_ptr<const json>> keep_;  // prefab documents our fields point into
    std::vector<std::unique_ptr<Scope>> scopes_;
    std::vector<std::unique_ptr<ObjDesc>> roots_;
};

namespace {

Result<glm::vec3> vec3At(const json& j, std::string_view key, glm::vec3 fallback,
                         const std::string& where) {
    if (!j.contains(key)) return fallback;
    const json& v = j.at(std::string(key));
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() ||
        !v[2].is_number()) {
        return Error{where + ", field " + std::string(key) + ": expected [x, y, z], found " +
                     v.dump()};
    }
    return glm::vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
}

void walkObjects(const ObjDesc& d, const std::function<void(const ObjDesc&)>& fn) {
    fn(d);
    for (const auto& c : d.children) walkObjects(*c, fn);
}

}  // namespace

Status SceneDocument::parseAssets(const json& doc, Scope& scope) {
    if (!doc.contains("assets")) return okStatus();
    const json& assets = doc["assets"];
    if (!assets.is_object()) return Error{scope.file + ", field assets: expected an object"};
    for (auto it = assets.begin(); it != assets.end(); ++it) {
        const std::string where = scope.file + ", asset " + it.key();
        if (it.value().is_string()) {
            // An alias for a shared asset of the resources folder.
            auto shared = provider_.resourceAsset(it.value().get<std::string>());
            if (!shared) return Error{where + ": " + shared.error()};
            scope.assets[it.key()] = shared.value();
            continue;
        }
        auto made = provider_.makeAsset(it.value(), where);
        if (!made) return Error{made.error()};
        made.value()->name = it.key();
        scope.assets[it.key()] = made.value();
    }
    return okStatus();
}

Status SceneDocument::parse(const std::string& file, std::shared_ptr<const json> document,
                            bool prefab) {
    keep_.push_back(document);
    const json& doc = *document;
    if (!doc.is_object()) return Error{file + ": expected an object at the top"};
    static const std::set<std::string> topKeys = {"name", "assets", "objects"};
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (!topKeys.contains(it.key())) return Error{file + ": unknown field " + it.key()};
    }
    if (doc.contains("name") && !doc["name"].is_string()) {
        return Error{file + ", field name: expected a string"};
    }
    if (!doc.contains("objects") || !doc["objects"].is_array()) {
        return Error{file + ", field objects: expected a list of objects"};
    }
    if (prefab && doc["objects"].size() != 1) {
        return Error{file + ", field objects: a prefab holds exactly one root object"};
    }
    auto scope = std::make_unique<Scope>();
    scope->file = file;
    if (auto s = parseAssets(doc, *scope); !s) return s;
    for (const auto& j : doc["objects"]) {
        auto object = parseObject(j, *scope, nullptr, "", 0);
        if (!object) return Error{object.error()};
        scope->roots.emplace_back(object.value()->name, object.value().get());
        roots_.push_back(std::move(object.value()));
    }
    scopes_.push_back(std::move(scope));
    return checkFields();
}

Result<std::unique_ptr<ObjDesc>> SceneDocument::parseObject(const json& j, Scope& scope,
                                                            ObjDesc* parent,
                                                            const std::string& parentPath,
                                                            int depth) {
    if (depth > 64) return Error{scope.file + ": objects nested too deep under " + parentPath};
    if (!j.is_object())
        return Error{scope.file + ": under " + parentPath + "/: expected an object"};
    static const std::set<std::string> keys = {"name",       "tag",      "active",
                                               "position",   "rotation", "scale",
                                               "components", "children", "prefab"};
    auto d = std::make_unique<ObjDesc>();
    d->parent = parent;
    const bool isPrefab = j.contains("prefab");

    if (isPrefab) {
        // The prefab's own tree comes first; this entry's fields override it.
        if (!j["prefab"].is_string()) {
            return Error{scope.file + ": under " + parentPath + "/, field prefab: expected a path"};
        }
        const std::string path = j["prefab"].get<std::string>();
        auto loaded = provider_.readJson(provider_.resourcePath(path));
        if (!isSafeRelativeName(path) || !loaded) {
            return Error{scope.file + ": under " + parentPath + "/, field prefab: no prefab \"" +
                         path + "\"" + (loaded ? "" : " (" + loaded.error() + ")")};
        }
        auto doc = std::make_shared<const json>(std::move(loaded.value()));
        keep_.push_back(doc);
        const std::string prefabFile = "resources/" + path + ".json";
        if (!doc->is_object() || !doc->contains("objects") || !(*doc)["objects"].is_array() ||
            (*doc)["objects"].size() != 1) {
            return Error{prefabFile + ": a prefab holds exactly one root object"};
        }
        auto prefabScope = std::make_unique<Scope>();
        prefabScope->file = prefabFile;
        if (auto s = parseAssets(*doc, *prefabScope); !s) return Error{s.error()};
        auto inner = parseObject((*doc)["objects"][0], *prefabScope, parent, parentPath, depth + 1);
        if (!inner) return inner;
        d = std::move(inner.value());
        prefabScope->roots.emplace_back(d->name, d.get());
        scopes_.push_back(std::move(prefabScope));
    }

    if (j.contains("name")) {
        if (!j["name"].is_string() || j["name"].get<std::string>().empty()) {
            return Error{scope.file + ": under " + parentPath + "/, field name: expected a name"};
        }
        d->name = j["name"].get<std::string>();
    } else if (!isPrefab) {
        return Error{scope.file + ": under " + parentPath + "/: an object needs a name"};
    }
    const std::string path = parentPath + "/" + d->name;
    d->where = scope.file + ": object " + path;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!keys.contains(it.key())) return Error{d->where + ": unknown field " + it.key()};
    }
    if (j.contains("tag")) {
        if (!j["tag"].is_string()) return Error{d->where + ", field tag: expected a string"};
        d->tag = j["tag"].get<std::string>();
    }
    if (j.contains("active")) {
        if (!j["active"].is_boolean()) return Error{d->where + ", field active: expected a bool"};
        d->active = j["active"].get<bool>();
    }
    auto p = vec3At(j, "position", d->position, d->where);
    if (!p) return Error{p.error()};
    auto r = vec3At(j, "rotation", d->rotation, d->where);
    if (!r) return Error{r.error()};
    auto s = vec3At(j, "scale", d->scale, d->where);
    if (!s) return Error{s.error()};
    d->position = p.value();
    d->rotation = r.value();
    d->scale = s.value();

    if (j.contains("components")) {
        if (auto c = parseComponents(j["components"], *d, scope, isPrefab); !c)
            return Error{c.error()};
    }
    if (j.contains("children")) {
        if (!j["children"].is_array()) return Error{d->where + ", field children: expected a list"};
        for (const auto& cj : j["children"]) {
            auto child = parseObject(cj, scope, d.get(), path, depth + 1);
            if (!child) return child;
            d->children.push_back(std::move(child.value()));
        }
    }
    return d;
}

Status SceneDocument::parseComponents(const json& list, ObjDesc& object, Scope& scope, bool merge) {
    if (!list.is_array()) return Error{object.where + ", field components: expected a list"};
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& cj = list[i];
        const std::string at = object.where + ", component " + std::to_string(i);
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            return Error{at + ": expected {\"type\": ..., fields...}"};
        }
        const std::string typeName = cj["type"].get<std::string>();
        const TypeInfo* type = types_.find(typeName);
        if (typeName == "Transform") {
            return Error{at + ": the transform is given by position, rotation and scale"};
        }
        if (!type || type->isAsset || !type->create) {
            return Error{at + ": unknown component type \"" + typeName + "\""};
        }
        // On a prefab instance, an entry of a type the prefab already has overrides its fields.
        CompDesc* target = nullptr;
        if (merge) {
            for (auto& existing : object.components) {
                if (existing.type == type) {
                    target = &existing;
                    break;
                }
            }
        }
        if (!target) {
            object.components.push_back({type, true, {}});
            target = &object.components.back();
        }
        const std::string where = object.where + ", component " + typeName;
        for (auto it = cj.begin(); it != cj.end(); ++it) {
            if (it.key() == "type") continue;
            if (it.key() == "enabled") {
                if (!it.value().is_boolean())
                    return Error{where + ", field enabled: expected a bool"};
                target->enabled = it.value().get<bool>();
                continue;
            }
            const FieldInfo* field = type->findField(it.key());
            if (!field) return Error{where + ": unknown field " + it.key()};
            if (field->isStatic) {
                return Error{where + ", field " + it.key() + ": a static field is not scene data"};
            }
            std::erase_if(target->fields, [&](const FieldDesc& f) { return f.info == field; });
            target->fields.push_back({field, &it.value(), &scope, where + ", field " + it.key()});
        }
    }
    return okStatus();
}

Result<Target> SceneDocument::resolve(std::string_view text, const FieldType& type,
                                      const Scope& scope) const {
    std::string_view path = text, typeName;
    if (const auto colon = text.rfind(':'); colon != std::string_view::npos) {
        path = text.substr(0, colon);
        typeName = text.substr(colon + 1);
    }
    Target t;
    if (path.empty() || path.front() != '/') {
        // Not a scene path: a prefab of the resources folder, used as a template.
        if (!type.refIsGameObject) {
            return Error{"\"" + std::string(text) + "\": only object fields may name a prefab"};
        }
        if (!isSafeRelativeName(path) || !provider_.hasPrefab(path)) {
            return Error{"no object or prefab \"" + std::string(text) +
                         "\" (scene paths start with /)"};
        }
        t.prefab = std::string(path);
        return t;
    }
    std::string_view rest = path.substr(1);
    std::string walked;
    const std::vector<std::unique_ptr<ObjDesc>>* level = nullptr;
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        ObjDesc* found = nullptr;
        int matches = 0;
        if (!level) {
            for (const auto& [name, d] : scope.roots) {
                if (name == part) found = d, ++matches;
            }
        } else {
            for (const auto& c : *level) {
                if (c->name == part) found = c.get(), ++matches;
            }
        }
        if (matches > 1) {
            return Error{"reference " + std::string(text) +
                         " is ambiguous: " + std::to_string(matches) + " objects under \"" +
                         walked + "/\" are named " + std::string(part)};
        }
        walked += "/" + std::string(part);
        if (!found) return Error{"reference " + std::string(text) + ": no object " + walked};
        t.object = found;
        level = &found->children;
    }
    if (!t.object) return Error{"reference \"" + std::string(text) + "\" names no object"};

    const TypeInfo* want = types_.refTypeInfo(type);
    if (!typeName.empty()) {
        const TypeInfo* named = types_.find(typeName);
        if (!named)
            return Error{"reference " + std::string(text) + ": unknown type " +
                         std::string(typeName)};
        if (want && !named->isA(*want)) {
            return Error{"reference " + std::string(text) + ": a " + std::string(typeName) +
                         " is not a " + want->name};
        }
        want = named;
    }
    if (!want || type.refIsGameObject) return t;
    if (want == types_.of<Transform>()) {
        t.component = -2;
        return t;
    }
    for (std::size_t i = 0; i < t.object->components.size(); ++i) {
        if (t.object->components[i].type->isA(*want)) {
            t.component = static_cast<int>(i);
            return t;
        }
    }
    return Error{"reference " + std::string(text) + ": the object has no " + want->name};
}

RefResolver SceneDocument::resolverFor(const Scope& scope,
                                       const std::map<const ObjDesc*, GameObject*>* built,
                                       Runtime* runtime) const {
    RefResolver r;
    r.object = [this, &scope, built, runtime](std::string_view text,
                                              const FieldType& type) -> Result<Object*> {
        auto t = resolve(text, type, scope);
        if (!t) return Error{t.error()};
        if (!built) return static_cast<Object*>(nullptr);  // checking only
        if (!t->prefab.empty())
            return static_cast<Object*>(runtime->resources().loadPrefab(t->prefab));
        GameObject* object = built->at(t->object);
        if (t->component == -1) return static_cast<Object*>(object);
        if (t->component == -2) return static_cast<Object*>(&object->transform());
        // Component i of the description is component i + 1 of the object (after the transform).
        return static_cast<Object*>(
            object->components()[static_cast<std::size_t>(t->component) + 1].get());
    };
    r.asset = [this, &scope](std::string_view name,
                             const FieldType& type) -> Result<std::shared_ptr<Asset>> {
        std::shared_ptr<Asset> asset;
        if (auto it = scope.assets.find(name); it != scope.assets.end()) {
            asset = it->second;
        } else {
            auto shared = provider_.resourceAsset(name);
            if (!shared) {
                // A key of neither place, or a resource file that is there but broken: say which.
                return Error{
                    "asset \"" + std::string(name) +
                    "\" is not in this file's assets, and as a resource: " + shared.error()};
            }
            asset = shared.value();
        }
        const TypeInfo* want = types_.refTypeInfo(type);
        if (want && (!asset->type || !asset->type->isA(*want))) {
            return Error{"asset \"" + std::string(name) + "\" is a " +
                         (asset->type ? asset->type->name : std::string("?")) + ", not a " +
                         want->name};
        }
        return asset;
    };
    return r;
}

Status SceneDocument::checkFields() {
    for (const auto& root : roots_) {
        std::string problem;
        walkObjects(*root, [&](const ObjDesc& d) {
            if (!problem.empty()) return;
            for (const auto& c : d.components) {
                for (const auto& f : c.fields) {
                    auto v = valueFromJson(*f.value, f.info->type, types_,
                                           resolverFor(*f.scope, nullptr, nullptr));
                    if (!v) {
                        problem = f.where + ": " + v.error();
                        return;
                    }
                }
            }
        });
        if (!problem.empty()) return Error{problem};
    }
    return okStatus();
}

GameObject& SceneDocument::create(Runtime& runtime, const ObjDesc& d, Transform* parent,
                                  Scene* scene, bool asTemplate,
                                  std::map<const ObjDesc*, GameObject*>& built) {
    GameObject& object = runtime.newObject(d.name, parent, scene, asTemplate);
    object.setTag(d.tag);
    Transform& t = object.transform();
    t.setLocalPosition(d.position);
    t.setLocalEulerAngles(d.rotation);
    t.setLocalScale(d.scale);
    built[&d] = &object;
    for (const auto& c : d.components) {
        Component& made = runtime.newComponent(object, *c.type);
        made.setEnabled(c.enabled);  // no hooks yet: the object is not live
    }
    for (const auto& child : d.children) {
        create(runtime, *child, &t, scene, false, built);
    }
    // Inactive flags are set last so that children are created under a settled parent.
    if (!d.active) object.setActive(false);
    return object;
}

void SceneDocument::assign(Runtime& runtime, const std::map<const ObjDesc*, GameObject*>& built) {
    for (const auto& [d, object] : built) {
        for (std::size_t i = 0; i < d->components.size(); ++i) {
            Component* c = object->components()[i + 1].get();
            for (const auto& f : d->components[i].fields) {
                auto v = valueFromJson(*f.value, f.info->type, types_,
                                       resolverFor(*f.scope, &built, &runtime));
                if (!v || !f.info->set(c, v.value())) {
                    runtime.log().error(f.where + ": could not be set" +
                                        (v ? "" : ": " + v.error()));
                }
            }
        }
    }
}

std::vector<GameObject*> SceneDocument::build(Runtime& runtime, Scene& scene) {
    std::map<const ObjDesc*, GameObject*> built;
    std::vector<GameObject*> roots;
    for (const auto& d : roots_)
        roots.push_back(&create(runtime, *d, nullptr, &scene, false, built));
    assign(runtime, built);
    return roots;
}

GameObject* SceneDocument::buildTemplate(Runtime& runtime) {
    std::map<const ObjDesc*, GameObject*> built;
    GameObject& root = create(runtime, *roots_.front(), nullptr, nullptr, true, built);
    assign(runtime, built);
    return &root;
}

// ---------------------------------------------------------------- the provider

FileSceneProvider::FileSceneProvider(const TypeRegistry& types, std::filesystem::path assetsDir)
    : types_(types), assetsDir_(std::move(assetsDir)) {
    const auto file = assetsDir_ / "scenes" / "build.json";
    if (!std::filesystem::exists(file)) return;
    auto doc = readJson(file);
    if (!doc) {
        buildListError_ = doc.error();
        return;
    }
    const json& j = doc.value();
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
        buildListError_ = file.string() + ": expected {\"scenes\": [names...]}";
        return;
    }
    for (const auto& s : j["scenes"]) {
        if (!s.is_string() || !isSafeRelativeName(s.get<std::string>())) {
            buildListError_ = file.string() + ": each entry of scenes must be a scene name";
            buildList_.clear();
            return;
        }
        buildList_.push_back(s.get<std::string>());
    }
}

void FileSceneProvider::addAssetLoader(std::string typeName, AssetLoader loader) {
    loaders_[std::move(typeName)] = std::move(loader);
}

std::filesystem::path FileSceneProvider::scenePath(std::string_view name) const {
    return assetsDir_ / "scenes" / (std::string(name) + ".json");
}

std::filesystem::path FileSceneProvider::resourcePath(std::string_view path) const {
    return assetsDir_ / "resources" / (std::string(path) + ".json");
}

Result<json> FileSceneProvider::readJson(const std::filesystem::path& file) const {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Error{file.string() + ": cannot be read"};
    std::stringstream buffer;
    buffer << in.rdbuf();
    try {
        return json::parse(buffer.str());
    } catch (const json::parse_error& e) {
        return Error{file.string() + ": not valid JSON (" + e.what() + ")"};
    }
}

int FileSceneProvider::buildIndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < buildList_.size(); ++i) {
        if (buildList_[i] == name) return static_cast<int>(i);
    }
    return -1;
}

std::optional<std::string> FileSceneProvider::nameAt(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) return std::nullopt;
    return buildList_[static_cast<std::size_t>(buildIndex)];
}

bool FileSceneProvider::exists(std::string_view name) const {
    return isSafeRelativeName(name) && std::filesystem::is_regular_file(scenePath(name));
}

Result<std::string> FileSceneProvider::read(std::string_view name) const {
    // Scene names come from scene data (button arguments): never let one leave scenes/.
    if (!isSafeRelativeName(name))
        return Error{"\"" + std::string(name) + "\" is not a scene name"};
    const auto file = scenePath(name);
    std::ifstream in(file, std::ios::binary);
    if (!in) return Error{"there is no scene file " + file.string()};
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

Result<std::unique_ptr<PreparedScene>> FileSceneProvider::prepare(std::string_view name,
                                                                  const std::string& text) {
    const std::string file = "scenes/" + std::string(name) + ".json";
    auto doc = std::make_shared<json>();
    try {
        *doc = json::parse(text);
    } catch (const json::parse_error& e) {
        return Error{file + ": not valid JSON (" + e.what() + ")"};
    }
    auto scene = std::make_unique<SceneDocument>(*this, types_);
    if (auto s = scene->parse(file, std::move(doc), false); !s) return Error{s.error()};
    return std::unique_ptr<PreparedScene>(std::move(scene));
}

Status FileSceneProvider::check(std::string_view fileLabel, const std::string& text) {
    auto doc = std::make_shared<json>();
    try {
        *doc = json::parse(text);
    } catch (const json::parse_error& e) {
        return Error{std::string(fileLabel) + ": not valid JSON (" + e.what() + ")"};
    }
    SceneDocument scene(*this, types_);
    return scene.parse(std::string(fileLabel), std::move(doc), false);
}

bool FileSceneProvider::hasPrefab(std::string_view path) const {
    if (!isSafeRelativeName(path)) return false;
    const auto file = resourcePath(path);
    if (!std::filesystem::is_regular_file(file)) return false;
    auto doc = readJson(file);
    return doc && doc->is_object() && doc->contains("objects");
}

Result<GameObject*> FileSceneProvider::loadPrefab(Runtime& runtime, std::string_view path) {
    if (!isSafeRelativeName(path))
        return Error{"\"" + std::string(path) + "\" is not a resource path"};
    const auto file = resourcePath(path);
    auto doc = readJson(file);
    if (!doc) return Error{doc.error()};
    SceneDocument prefab(*this, types_);
    auto shared = std::make_shared<const json>(std::move(doc.value()));
    if (auto s = prefab.parse("resources/" + std::string(path) + ".json", shared, true); !s) {
        return Error{s.error()};
    }
    return prefab.buildTemplate(runtime);
}

Result<std::shared_ptr<Asset>> FileSceneProvider::loadAsset(Runtime&, std::string_view path) {
    return resourceAsset(path);
}

Result<std::shared_ptr<Asset>> FileSceneProvider::resourceAsset(std::string_view path) {
    if (auto it = assetCache_.find(path); it != assetCache_.end()) return it->second;
    if (!isSafeRelativeName(path))
        return Error{"\"" + std::string(path) + "\" is not a resource path"};
    auto doc = readJson(resourcePath(path));
    if (!doc) return Error{doc.error()};
    auto made = makeAsset(doc.value(), "resources/" + std::string(path) + ".json");
    if (!made) return made;
    made.value()->name = std::string(path);
    assetCache_[std::string(path)] = made.value();
    return made;
}

Result<std::shared_ptr<Asset>> FileSceneProvider::makeAsset(const json& desc,
                                                            const std::string& where) {
    if (!desc.is_object() || !desc.contains("type") || !desc["type"].is_string()) {
        return Error{where + ": expected {\"type\": ..., ...}"};
    }
    const std::string typeName = desc["type"].get<std::string>();
    auto it = loaders_.find(typeName);
    const TypeInfo* type = types_.find(typeName);
    if (it == loaders_.end() || !type || !type->isAsset) {
        return Error{where + ": unknown asset type \"" + typeName + "\""};
    }
    auto made = it->second(desc, where);
    if (!made) return made;
    made.value()->type = type;
    return made;
}

}  // namespace eng::data
