/*
 * Turns scene, prefab and asset names into JSON files under the assets folder and their contents
 * into objects. Names are checked before they become paths, the text is parsed, and then a
 * SceneDocument takes scenes and prefabs while makeAsset takes single assets through the
 * registered loaders. Scenes load in two steps, read() for the text and prepare() for the parsed
 * document. Assets from resourceAsset are shared through a cache under a mutex; prefabs are read
 * again on each load. Failures come back as errors, except in the yes/no queries and the
 * constructor, which keeps its own in buildListError_.
 */
#include "engine/data/FileSceneProvider.h"

#include <set>

#include "engine/core/DataFile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Text.h"
#include "engine/data/SceneDocument.h"
#include "engine/data/ValueJson.h"

namespace eng::data {

using nlohmann::json;

namespace {
// Appending to a reserved string, not "\"" + std::string(...): GCC 12 warns falsely about the
// operator+ form once it is inlined into several callers.
std::string quoted(std::string_view text) {
    std::string out = printable(text);  // names come from data: no raw newlines in a log line
    out.insert(out.begin(), '"');
    out += '"';
    return out;
}
}  // namespace

// Accepts '/'-separated parts made of a short list of ASCII characters, so "caves/level 2" passes,
// while "../x", "a//b" and anything with a backslash or colon do not.
bool isSafeRelativeName(std::string_view name) {
    if (name.empty() || name.size() > 200 || name.front() == '/') return false;
    std::size_t start = 0;
    // Runs once more when start equals the size, so that the empty part after a trailing slash, as
    // in "a/", is seen and refused.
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

// ---------------------------------------------------------------- the provider

FileSceneProvider::FileSceneProvider(const TypeRegistry& types, std::filesystem::path assetsDir)
    : types_(types), assetsDir_(std::move(assetsDir)) {
    const auto file = assetsDir_ / "scenes" / "build.json";
    // Checks of files the game does not control take an error code: the throwing forms end
    // the program on a link loop or a path through a file.
    std::error_code ec;
    // No build list is not an error. symlink_status looks at the link itself, so a link to a
    // missing file counts as present and fails in readJson instead of being passed over.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return;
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
            // One bad entry empties the whole list: a shorter one would shift the build indices of
            // the scenes after it.
            buildList_.clear();
            return;
        }
        buildList_.push_back(s.get<std::string>());
    }
}

// A second loader for the same type name replaces the first. This write takes no lock, so loaders
// must be registered before another thread starts loading.
void FileSceneProvider::addAssetLoader(std::string typeName, AssetLoader loader) {
    loaders_[std::move(typeName)] = std::move(loader);
}

std::filesystem::path FileSceneProvider::scenePath(std::string_view name) const {
    // The extension is appended to the string, so a dot in the name survives: "level.1" gives
    // level.1.json. The name is not checked here; callers do that first.
    return assetsDir_ / "scenes" / (std::string(name) + ".json");
}

std::filesystem::path FileSceneProvider::resourcePath(std::string_view path) const {
    return assetsDir_ / "resources" / (std::string(path) + ".json");
}

Result<json> FileSceneProvider::readJson(const std::filesystem::path& file) const {
    auto text = readDataFile(file);
    if (!text) return Error{text.error()};
    return parseJson(text.value(), file.string());
}

int FileSceneProvider::buildIndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < buildList_.size(); ++i) {
        // For a scene listed twice, the first index wins.
        if (buildList_[i] == name) return static_cast<int>(i);
    }
    return -1;
}

std::optional<std::string> FileSceneProvider::nameAt(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) return std::nullopt;
    return buildList_[static_cast<std::size_t>(buildIndex)];
}

bool FileSceneProvider::exists(std::string_view name) const {
    std::error_code ec;
    // The name is checked first, so a refused one never reaches the file system. A failed file
    // query counts as false.
    return isSafeRelativeName(name) && std::filesystem::is_regular_file(scenePath(name), ec);
}

Result<std::string> FileSceneProvider::read(std::string_view name) const {
    // Scene names come from scene data (button arguments): never let one leave scenes/.
    if (!isSafeRelativeName(name)) return Error{quoted(name) + " is not a scene name"};
    const auto file = scenePath(name);
    // Set apart from other read failures so that a mistyped scene name gets a plain message; the
    // rest return readDataFile's own error.
    bool missing = false;
    auto text = readDataFile(file, kMaxDataFileBytes, &missing);
    if (missing) return Error{"there is no scene file " + file.string()};
    return text;
}

// Parses text the caller already has, without touching the scene file; name serves only to build
// the label used in messages.
Result<std::unique_ptr<PreparedScene>> FileSceneProvider::prepare(std::string_view name,
                                                                  const std::string& text) {
    const std::string file = "scenes/" + std::string(name) + ".json";
    auto parsed = parseJson(text, file);
    if (!parsed) return Error{parsed.error()};
    auto doc = std::make_shared<const json>(std::move(parsed.value()));
    // The false passed to parse marks a scene; the prefab paths pass true.
    auto scene = std::make_unique<SceneDocument>(*this, types_);
    if (auto s = scene->parse(file, std::move(doc), false); !s) return Error{s.error()};
    return std::unique_ptr<PreparedScene>(std::move(scene));
}

// Runs the same parse as prepare() and then drops the document, so only the status is left.
Status FileSceneProvider::check(std::string_view fileLabel, const std::string& text) {
    auto parsed = parseJson(text, std::string(fileLabel));
    if (!parsed) return Error{parsed.error()};
    SceneDocument scene(*this, types_);
    return scene.parse(std::string(fileLabel),
                       std::make_shared<const json>(std::move(parsed.value())), false);
}

// Goes around the asset cache in both directions: the file is read afresh, and the asset made from
// it is not kept.
Status FileSceneProvider::checkResource(std::string_view path) {
    if (!isSafeRelativeName(path)) return Error{quoted(path) + " is not a resource path"};
    auto doc = readJson(resourcePath(path));
    if (!doc) return Error{doc.error()};
    const std::string label = "resources/" + std::string(path) + ".json";
    // An "objects" key is what tells a prefab from a single asset; hasPrefab uses the same test.
    if (doc->is_object() && doc->contains("objects")) {
        SceneDocument prefab(*this, types_);
        return prefab.parse(label, std::make_shared<const json>(std::move(doc.value())), true);
    }
    auto made = makeAsset(doc.value(), label);
    if (!made) return Error{made.error()};
    made.value()->name = std::string(path);
    made.value()->named();
    return okStatus();
}

// Reads and parses the whole file to answer, so it costs about as much as the start of a load. A
// file that cannot be parsed gives false, with no error reported.
bool FileSceneProvider::hasPrefab(std::string_view path) const {
    if (!isSafeRelativeName(path)) return false;
    const auto file = resourcePath(path);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    auto doc = readJson(file);
    return doc && doc->is_object() && doc->contains("objects");
}

Result<GameObject*> FileSceneProvider::loadPrefab(Runtime& runtime, std::string_view path,
                                                  const std::function<void(GameObject&)>& made) {
    if (!isSafeRelativeName(path)) return Error{quoted(path) + " is not a resource path"};
    const auto file = resourcePath(path);
    auto doc = readJson(file);
    if (!doc) return Error{doc.error()};
    // The document lives only for this call: buildTemplate has to finish with it before returning.
    SceneDocument prefab(*this, types_);
    auto shared = std::make_shared<const json>(std::move(doc.value()));
    if (auto s = prefab.parse("resources/" + std::string(path) + ".json", shared, true); !s) {
        return Error{s.error()};
    }
    return prefab.buildTemplate(runtime, made);
}

Result<std::shared_ptr<Asset>> FileSceneProvider::loadAsset(Runtime&, std::string_view path) {
    return resourceAsset(path);
}

Result<std::shared_ptr<Asset>> FileSceneProvider::resourceAsset(std::string_view path) {
    // A loading thread prepares scenes while the main thread loads resources: one at a time
    // through the cache (the work under the lock is a file read; assets build lazily).
    std::lock_guard lock(cacheMutex_);
    // Looking in the cache before checking the name is fine, because a path is stored only after
    // it has passed the check below.
    if (auto it = assetCache_.find(path); it != assetCache_.end()) return it->second;
    if (!isSafeRelativeName(path)) return Error{quoted(path) + " is not a resource path"};
    auto doc = readJson(resourcePath(path));
    if (!doc) return Error{doc.error()};
    auto made = makeAsset(doc.value(), "resources/" + std::string(path) + ".json");
    // Failures are not cached, so the next request reads the file again.
    if (!made) return made;
    made.value()->name = std::string(path);
    // Called once the name is set and before the asset enters the cache, so later hits get it
    // already named.
    made.value()->named();
    assetCache_[std::string(path)] = made.value();
    return made;
}

// Leaves name and named() to the caller, as only the caller knows the path; where is used for
// messages.
Result<std::shared_ptr<Asset>> FileSceneProvider::makeAsset(const json& desc,
                                                            const std::string& where) {
    if (!desc.is_object() || !desc.contains("type") || !desc["type"].is_string()) {
        return Error{where + ": expected {\"type\": ..., ...}"};
    }
    const std::string typeName = desc["type"].get<std::string>();
    auto it = loaders_.find(typeName);
    const TypeInfo* type = types_.find(typeName);
    // Both are required: a loader to build the asset, and a registered type flagged as an asset to
    // label it. Lacking either gives the same error.
    if (it == loaders_.end() || !type || !type->isAsset) {
        return Error{where + ": unknown asset type \"" + typeName + "\""};
    }
    auto made = it->second(desc, where);
    if (!made) return made;
    // Set here for every asset made, so a loader need not know its own TypeInfo.
    made.value()->type = type;
    return made;
}

}  // namespace eng::data
