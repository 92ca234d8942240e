/*
 * Turns the JSON of a scene or prefab into live game objects in two stages. Parsing builds a tree
 * of object descriptions, expands prefab instances by copying a template parsed once per document,
 * applies overrides, and then test-converts the field values without a runtime. Building creates
 * the objects and components first and sets their fields in a second pass, so parse has to succeed
 * before build or buildTemplate is called. Descriptions hold raw pointers into the JSON and into
 * the scopes that resolve their references; the document keeps both alive in keep_ and scopes_.
 * One resolver serves both stages, so a reference is looked up by the same rules when checked and
 * when set.
 */
#include "engine/data/SceneDocument.h"

#include <cmath>
#include <functional>

#include "engine/core/DataFile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/data/FileSceneProvider.h"

namespace eng::data {

using detail::CompDesc;
using detail::FieldDesc;
using detail::ObjDesc;
using detail::Scope;
using detail::Target;
using nlohmann::json;

namespace {

// Returns `fallback` when the key is absent, which lets a prefab instance keep the values it does
// not mention. A key that is present but malformed is an error and never falls back.
Result<glm::vec3> vec3At(const json& j, std::string_view key, glm::vec3 fallback,
                         const std::string& where) {
    if (!j.contains(key)) return fallback;
    const json& v = j.at(std::string(key));
    // The values are narrowed to float below. The bound of 1e30 lies well inside float's range
    // (about 3.4e38), so a number such as 1e200, finite as a double, is refused here and cannot
    // become infinity.
    auto fine = [](const json& n) {
        return n.is_number() && std::isfinite(n.get<double>()) && std::fabs(n.get<double>()) < 1e30;
    };
    if (!v.is_array() || v.size() != 3 || !fine(v[0]) || !fine(v[1]) || !fine(v[2])) {
        return Error{where + ", field " + std::string(key) +
                     ": expected [x, y, z] of numbers in "
                     "range, found " +
                     jsonExcerpt(v)};
    }
    return glm::vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
}

// Visits parents before their children. There is no way to stop early: a callback that is done has
// to ignore the remaining calls, as checkFields does. D may be const or not, so the same walk
// serves counting and editing.
template <class D, class Fn>
void walkObjects(D& d, const Fn& fn) {
    fn(d);
    for (const auto& c : d.children) walkObjects(*c, fn);
}

/// The first component of `d` that is a `want`, as an index into its components, or -1.
int componentIndex(const ObjDesc& d, const TypeInfo& want) {
    for (std::size_t i = 0; i < d.components.size(); ++i) {
        if (d.components[i].type->isA(want)) return static_cast<int>(i);
    }
    // Here -1 means "not found", but in a Target it means the object itself. Callers have to test
    // for a negative result before the Target is used.
    return -1;
}

/// Copies a prefab's tree. Scopes whose roots lie inside the copy are copied too, so that
/// references keep pointing inside each instance.
std::unique_ptr<ObjDesc> cloneTree(const ObjDesc& from, ObjDesc* parent,
                                   std::map<const ObjDesc*, ObjDesc*>& copies) {
    // The copy of the components is shallow: each field still points at the same JSON value and
    // the same scope, and keeps its checked flag. instanceOf uses `copies` afterwards to move the
    // scopes over to the new tree.
    auto to = std::make_unique<ObjDesc>();
    to->name = from.name;
    to->tag = from.tag;
    to->active = from.active;
    to->position = from.position;
    to->rotation = from.rotation;
    to->scale = from.scale;
    to->components = from.components;
    to->parent = parent;
    to->where = from.where;
    copies[&from] = to.get();
    for (const auto& c : from.children) to->children.push_back(cloneTree(*c, to.get(), copies));
    return to;
}

/// The descendant of `root` at `path` ("a/b"), or why there is none.
Result<ObjDesc*> descendant(ObjDesc& root, std::string_view path) {
    // An empty path yields `root` itself, so a caller that wants a real descendant must refuse it.
    // For "a/b" the first round takes "a" and leaves "b", the second takes "b" and leaves nothing.
    ObjDesc* at = &root;
    std::string walked;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        ObjDesc* next = nullptr;
        int matches = 0;
        for (const auto& c : at->children) {
            if (c->name == part) next = c.get(), ++matches;
        }
        if (!walked.empty()) walked += '/';
        walked += part;
        // Sibling names need not be unique. A path that fits two children is refused, as picking
        // the first would make the result depend on their order in the file.
        if (matches > 1) return Error{"more than one child is at " + walked};
        if (!next) return Error{"no child " + walked};
        at = next;
    }
    return at;
}

}  // namespace

// The map is hung on the scope before anything is read, because the asset resolver dereferences
// scope.assets without a test. A file without "assets" therefore gets an empty map, not a null
// one.
Status SceneDocument::parseAssets(const json& doc, Scope& scope) {
    auto assets = std::make_shared<detail::AssetMap>();
    scope.assets = assets;
    if (!doc.contains("assets")) return okStatus();
    const json& list = doc["assets"];
    if (!list.is_object()) return Error{scope.file + ", field assets: expected an object"};
    for (auto it = list.begin(); it != list.end(); ++it) {
        const std::string where = scope.file + ", asset " + it.key();
        if (it.value().is_string()) {
            // An alias for a shared asset of the resources folder.
            auto shared = provider_.resourceAsset(it.value().get<std::string>());
            if (!shared) return Error{where + ": " + shared.error()};
            (*assets)[it.key()] = shared.value();
            // An alias keeps the name it has: the asset is shared with its other users, so only
            // assets made for this file are named after their key.
            continue;
        }
        auto made = provider_.makeAsset(it.value(), where);
        if (!made) return Error{made.error()};
        made.value()->name = it.key();
        made.value()->named();
        (*assets)[it.key()] = made.value();
    }
    return okStatus();
}

// Reads one whole file into roots_ and checks it. With `prefab` set there must be exactly one
// root, which buildTemplate relies on when it takes the front one.
Status SceneDocument::parse(const std::string& file, std::shared_ptr<const json> document,
                            bool prefab) {
    // Field descriptions point straight at values inside this JSON, so it must live as long as the
    // document does.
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
    // The scope lives on the heap because fields store its address: moving the pointer into
    // scopes_ at the end leaves the Scope where it is.
    auto scope = std::make_unique<Scope>();
    scope->file = file;
    if (auto s = parseAssets(doc, *scope); !s) return s;
    for (const auto& j : doc["objects"]) {
        auto object = parseObject(j, *scope, nullptr, "", 0);
        if (!object) return Error{object.error()};
        // The scope only borrows the root; roots_ takes ownership on the next line. The name is
        // stored beside the pointer and is what the first part of a reference is compared with.
        scope->roots.emplace_back(object.value()->name, object.value().get());
        roots_.push_back(std::move(object.value()));
    }
    scopes_.push_back(std::move(scope));
    // Fields are checked only after the last root is parsed, since a reference may name an object
    // that comes later in the file.
    for (const auto& root : roots_) {
        if (auto s = checkFields(*root); !s) return s;
    }
    return okStatus();
}

// Returns a fresh copy of the prefab's tree under `parent`. The first request for a path reads,
// parses and checks the file into templates_; later ones only copy. A template that failed is
// stored as well, without a root, so its file is not read again for this document.
Result<std::unique_ptr<ObjDesc>> SceneDocument::instanceOf(const std::string& path, ObjDesc* parent,
                                                           const std::string& where) {
    const std::string file = "resources/" + path + ".json";
    if (!isSafeRelativeName(path))
        return Error{where + ", field prefab: no prefab \"" + path + "\""};
    auto found = templates_.find(path);
    if (found == templates_.end()) {
        // A path is in this set only while its own file is being parsed. Finding it here means the
        // prefab reached itself, directly or through another prefab (A holds B, B holds A), and
        // expanding it would never end.
        if (parsingTemplates_.contains(path)) {
            return Error{file + ": the prefab holds an instance of itself"};
        }
        Template t;
        auto loaded = provider_.readJson(provider_.resourcePath(path));
        if (!loaded) {
            t.error = where + ", field prefab: no prefab \"" + path + "\" (" + loaded.error() + ")";
        } else {
            auto doc = std::make_shared<const json>(std::move(loaded.value()));
            keep_.push_back(doc);
            if (!doc->is_object() || !doc->contains("objects") || !(*doc)["objects"].is_array() ||
                (*doc)["objects"].size() != 1) {
                t.error = file + ": a prefab holds exactly one root object";
            } else {
                auto scope = std::make_unique<Scope>();
                scope->file = file;
                parsingTemplates_.insert(path);
                Status s = parseAssets(*doc, *scope);
                if (s) {
                    auto root = parseObject((*doc)["objects"][0], *scope, nullptr, "", 0);
                    if (!root) {
                        s = Error{root.error()};
                    } else {
                        scope->roots.emplace_back(root.value()->name, root.value().get());
                        t.root = std::move(root.value());
                        // Objects of nested instances are part of the tree by now, so this is the
                        // full number that each copy adds.
                        walkObjects(*t.root, [&t](const ObjDesc&) { ++t.objects; });
                        s = checkFields(*t.root);  // once, for every instance of this load
                    }
                }
                parsingTemplates_.erase(path);
                // The scope is handed over even after a failure, and the failed tree is dropped
                // afterwards. A missing root is what marks the template as broken further down.
                scopes_.push_back(std::move(scope));
                if (!s) t.error = s.error(), t.root.reset();
            }
        }
        // The entry is added only after parsing, during which nested prefabs may have added
        // entries of their own. The template is then used through `found`, as `t` has been moved
        // from.
        found = templates_.emplace(path, std::move(t)).first;
    }
    const Template& t = found->second;
    if (!t.root) return Error{t.error};

    // Prefabs that each hold several instances of the next multiply: the limit is checked
    // before each copy, so such a chain costs no more than the limit to refuse.
    if (objects_ + t.objects > kMaxObjectsPerLoad) return tooManyObjects(where);
    // The template's own objects were already counted while it was parsed. A prefab of 10 plain
    // objects used twice thus adds 30: 10 for the template and 10 for each copy.
    objects_ += t.objects;
    std::map<const ObjDesc*, ObjDesc*> copies;
    auto copy = cloneTree(*t.root, parent, copies);
    // Each instance resolves its references against its own copy.
    std::map<const Scope*, const Scope*> scopeCopies;
    // Each scope met in the copy is duplicated once, with its roots redirected to the copied
    // objects; scopeCopies makes fields that shared a scope go on sharing one. A scope with a root
    // outside the copy is used unchanged. The root's name in the scope stays that of the prefab
    // file, so "/Door/Handle" written inside the prefab still resolves after the instance has been
    // renamed to "Door2".
    walkObjects(*copy, [&](ObjDesc& d) {
        for (auto& c : d.components) {
            for (auto& f : c.fields) {
                auto it = scopeCopies.find(f.scope);
                if (it == scopeCopies.end()) {
                    auto s = std::make_unique<Scope>(*f.scope);
                    bool inside = true;
                    for (auto& [name, root] : s->roots) {
                        auto r = copies.find(root);
                        if (r == copies.end())
                            inside = false;
                        else
                            root = r->second;
                    }
                    const Scope* use = f.scope;
                    if (inside) {
                        use = s.get();
                        scopes_.push_back(std::move(s));
                    }
                    it = scopeCopies.emplace(f.scope, use).first;
                }
                f.scope = it->second;
            }
        }
    });
    return copy;
}

// Parses one entry and its children. The order matters: the prefab's tree comes first, then the
// name, since messages and child paths are built from it, then pose, components and added
// children, and overrides last.
Result<std::unique_ptr<ObjDesc>> SceneDocument::parseObject(const json& j, const Scope& scope,
                                                            ObjDesc* parent,
                                                            const std::string& parentPath,
                                                            int depth) {
    // Roots have depth 0, so 65 levels are accepted. The count starts again at 0 inside each
    // prefab file; endless nesting through prefabs is caught by instanceOf instead.
    if (depth > 64) return Error{scope.file + ": objects nested too deep under " + parentPath};
    if (!j.is_object())
        return Error{scope.file + ": under " + parentPath + "/: expected an object"};
    static const std::set<std::string> keys = {"name",     "tag",      "active",     "position",
                                               "rotation", "scale",    "components", "children",
                                               "prefab",   "overrides"};
    std::unique_ptr<ObjDesc> d;
    const bool isPrefab = j.contains("prefab");
    std::string prefabPath;

    if (isPrefab) {
        // The prefab's own tree comes first; this entry's fields override it.
        if (!j["prefab"].is_string()) {
            return Error{scope.file + ": under " + parentPath + "/, field prefab: expected a path"};
        }
        prefabPath = j["prefab"].get<std::string>();
        auto made = instanceOf(prefabPath, parent, scope.file + ": under " + parentPath + "/");
        if (!made) return made;
        d = std::move(made.value());
    } else {
        // Only plain objects are counted here; the objects of an instance were added in one step
        // by instanceOf.
        if (++objects_ > kMaxObjectsPerLoad) return tooManyObjects(scope.file);
        d = std::make_unique<ObjDesc>();
        d->parent = parent;
        if (j.contains("overrides")) {
            return Error{scope.file + ": under " + parentPath +
                         "/, field overrides: only a prefab instance has children to override"};
        }
    }

    if (j.contains("name")) {
        if (!j["name"].is_string() || j["name"].get<std::string>().empty()) {
            return Error{scope.file + ": under " + parentPath + "/, field name: expected a name"};
        }
        d->name = j["name"].get<std::string>();
    } else if (!isPrefab) {
        // An instance may leave out its name and then goes by the name of the prefab's root.
        return Error{scope.file + ": under " + parentPath + "/: an object needs a name"};
    }
    const std::string path = parentPath + "/" + d->name;
    // For an instance this replaces the location inherited from the prefab, so messages about its
    // root name the file that placed it. The objects below keep the prefab file's location.
    d->where = scope.file + ": object " + path;
    for (auto it = j.begin(); it != j.end(); ++it) {
        // Unknown keys are looked for only now, when the object has a name that the message can
        // show.
        if (!keys.contains(it.key())) return Error{d->where + ": unknown field " + it.key()};
    }
    if (auto s = parsePose(j, *d); !s) return Error{s.error()};

    if (j.contains("components")) {
        if (auto c = parseComponents(j["components"], *d, scope, isPrefab); !c)
            return Error{c.error()};
    }
    if (j.contains("children")) {
        if (!j["children"].is_array()) return Error{d->where + ", field children: expected a list"};
        if (isPrefab) {
            // Added children may share a name with the prefab's own, which changes what the
            // prefab's paths name: check this copy again as a whole.
            walkObjects(*d, [](ObjDesc& o) {
                for (auto& c : o.components) {
                    for (auto& f : c.fields) f.checked = false;
                }
            });
        }
        // Added children are parsed with the scope of this file, not the prefab's, so their
        // references start at the roots of the file that adds them.
        for (const auto& cj : j["children"]) {
            auto child = parseObject(cj, scope, d.get(), path, depth + 1);
            if (!child) return child;
            d->children.push_back(std::move(child.value()));
        }
    }
    // Added children are already in place, so an override path can reach them too. One that has
    // the same name as a prefab child makes that path ambiguous, and the override is refused.
    if (j.contains("overrides")) {
        if (auto s = parseOverrides(j["overrides"], *d, scope, prefabPath); !s)
            return Error{s.error()};
    }
    return d;
}

Error SceneDocument::tooManyObjects(const std::string& where) const {
    return Error{where + ": the load would build more than " + std::to_string(kMaxObjectsPerLoad) +
                 " objects; no scene of the game comes near it (prefabs holding several "
                 "instances of each other multiply)"};
}

// Overwrites only what `j` mentions. It serves fresh objects, prefab instances and overrides
// alike, since the current values of `d` act as the defaults.
Status SceneDocument::parsePose(const json& j, ObjDesc& d) {
    if (j.contains("tag")) {
        if (!j["tag"].is_string()) return Error{d.where + ", field tag: expected a string"};
        d.tag = j["tag"].get<std::string>();
    }
    if (j.contains("active")) {
        if (!j["active"].is_boolean()) return Error{d.where + ", field active: expected a bool"};
        d.active = j["active"].get<bool>();
    }
    // With a prefab scaled (2, 2, 2) and an entry that gives only a position, the scale read here
    // falls back to (2, 2, 2). The three vectors are stored together, once all of them have proved
    // valid.
    auto p = vec3At(j, "position", d.position, d.where);
    if (!p) return Error{p.error()};
    auto r = vec3At(j, "rotation", d.rotation, d.where);
    if (!r) return Error{r.error()};
    auto s = vec3At(j, "scale", d.scale, d.where);
    if (!s) return Error{s.error()};
    d.position = p.value();
    d.rotation = r.value();
    d.scale = s.value();
    return okStatus();
}

// Applies changes to objects below the root of a prefab instance, keyed by their path from that
// root. The root itself is changed by the fields of the instance entry.
Status SceneDocument::parseOverrides(const json& overrides, ObjDesc& instance, const Scope& scope,
                                     const std::string& prefab) {
    const std::string where = instance.where + ", field overrides";
    if (!overrides.is_object()) {
        return Error{where + ": expected {\"child/path\": {fields...}, ...}"};
    }
    static const std::set<std::string> keys = {"tag",      "active", "position",
                                               "rotation", "scale",  "components"};
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        const std::string at = where + ", " + it.key();
        auto child = descendant(instance, it.key());
        // The empty key needs its own test because descendant() would return the instance itself
        // for it.
        if (it.key().empty() || !child) {
            return Error{
                at + ": the prefab \"" + prefab + "\" has " +
                (it.key().empty() ? std::string("no child at an empty path") : child.error())};
        }
        const json& o = it.value();
        if (!o.is_object()) return Error{at + ": expected an object of fields"};
        for (auto k = o.begin(); k != o.end(); ++k) {
            if (!keys.contains(k.key())) return Error{at + ": unknown field " + k.key()};
        }
        ObjDesc& d = *child.value();
        // The object's location is swapped for that of the override while it is applied. Errors
        // then point at the override, and the fields recorded meanwhile keep that location for
        // later messages.
        const std::string kept = d.where;
        d.where = at;
        Status s = parsePose(o, d);
        if (s && o.contains("components")) {
            const json& list = o["components"];
            if (!list.is_array()) {
                s = Error{at + ", field components: expected a list"};
            } else {
                for (const auto& cj : list) {
                    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
                        s = Error{at + ": expected {\"type\": ..., fields...}"};
                        // Leaves only the loop and does not return, so that the object's own
                        // location is put back below before the error is passed on.
                        break;
                    }
                    const TypeInfo* type = types_.find(cj["type"].get<std::string>());
                    if (!type || componentIndex(d, *type) < 0) {
                        s = Error{at + ": the prefab's object has no component " +
                                  cj["type"].get<std::string>() + " to override"};
                        break;
                    }
                }
                if (s) s = parseComponents(list, d, scope, true);
            }
        }
        d.where = kept;
        if (!s) return s;
    }
    return okStatus();
}

// Reads a component list into `object`. With `merge`, an entry of a type the object already has
// changes that component; without it, each entry makes a new one, so two entries of one type give
// two components.
Status SceneDocument::parseComponents(const json& list, ObjDesc& object, const Scope& scope,
                                      bool merge) {
    if (!list.is_array()) return Error{object.where + ", field components: expected a list"};
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json* entry = &list[i];
        const std::string at = object.where + ", component " + std::to_string(i);
        if (!entry->is_object() || !entry->contains("type") || !(*entry)["type"].is_string()) {
            return Error{at + ": expected {\"type\": ..., fields...}"};
        }
        const std::string typeName = (*entry)["type"].get<std::string>();
        const TypeInfo* type = types_.find(typeName);
        // Each object is created with its transform as component 0, and the indices used when
        // building count on there being no second one in the list.
        if (typeName == "Transform") {
            return Error{at + ": the transform is given by position, rotation and scale"};
        }
        if (!type || type->isAsset || type->isRecord || !type->create) {
            return Error{at + ": unknown component type \"" + typeName + "\""};
        }
        const std::string where = object.where + ", component " + typeName;
        // The search goes from the type up through its bases and stops at the first that has an
        // upgrade, so a derived type's upgrade replaces its base's. An empty string from it means
        // success.
        for (const TypeInfo* t = type; t; t = t->base) {
            if (!t->upgradeEntry) continue;
            // An older form of the entry is read as today's; the fields point into the copy.
            auto upgraded = std::make_shared<json>(*entry);
            if (std::string problem = t->upgradeEntry(*upgraded); !problem.empty()) {
                return Error{where + ", " + problem};
            }
            // The fields recorded below point into this copy, so it has to be kept like the file's
            // own JSON.
            keep_.push_back(upgraded);
            entry = upgraded.get();
            break;
        }
        // On a prefab instance, an entry of a type the prefab already has overrides its fields.
        CompDesc* target = nullptr;
        // Only the exact type matches here; a derived or base type does not count. If the object
        // has two components of the type, the first one takes the entry.
        if (merge) {
            for (auto& existing : object.components) {
                if (existing.type == type) {
                    target = &existing;
                    break;
                }
            }
        }
        if (!target) {
            // The limit may be set on a base type and then holds for the whole family: if Base is
            // marked and both A and B derive from it, an object that has A refuses B.
            for (const TypeInfo* t = type; t; t = t->base) {
                if (!t->onePerObject) continue;
                for (const auto& existing : object.components) {
                    if (existing.type->isA(*t)) {
                        return Error{where + ": the object has a " + existing.type->name +
                                     " already; it may hold one " + t->name + " at the most"};
                    }
                }
            }
            object.components.push_back({type, true, {}});
            // The pointer is taken after the push, which may move the vector's elements.
            target = &object.components.back();
        }
        for (auto it = entry->begin(); it != entry->end(); ++it) {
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
            if (field->readOnly) {
                return Error{where + ", field " + it.key() +
                             ": read-only, the component works it out itself"};
            }
            // At most one description per field remains, so a later value replaces the prefab's.
            // The new one carries the scope of the file that sets it: a reference in an override
            // is looked up from that file's roots, not from the prefab's.
            std::erase_if(target->fields, [&](const FieldDesc& f) { return f.info == field; });
            target->fields.push_back({field, &it.value(), &scope, where + ", field " + it.key()});
        }
    }
    return okStatus();
}

// The answer is remembered for the life of the document, so many references to one prefab ask the
// provider once.
bool SceneDocument::prefabExists(std::string_view path) const {
    auto it = prefabExists_.find(path);
    if (it == prefabExists_.end()) {
        it = prefabExists_.emplace(std::string(path), provider_.hasPrefab(path)).first;
    }
    return it->second;
}

// Finds what a reference text names, without building anything. "/Room/Door" names an object,
// "/Room/Door:Hinge" its Hinge component, and a text without a leading slash a prefab. The last
// colon separates the type.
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
        // Only the existence of the prefab is asked for; it is not parsed into this document.
        // Prefabs may therefore refer to themselves or to each other through fields, although they
        // may not hold instances of themselves.
        if (!isSafeRelativeName(path) || !prefabExists(path)) {
            return Error{"no object or prefab \"" + std::string(text) +
                         "\" (scene paths start with /)"};
        }
        t.prefab = std::string(path);
        return t;
    }
    std::string_view rest = path.substr(1);
    std::string walked;
    // Null stands for the top level, where names come from the scope's root list. Below that, the
    // children of the last object found are searched.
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
    // Reached by "/" alone, which has no part to look up.
    if (!t.object) return Error{"reference \"" + std::string(text) + "\" names no object"};

    const TypeInfo* want = types_.refTypeInfo(type);
    if (!typeName.empty()) {
        const TypeInfo* named = types_.find(typeName);
        if (!named)
            return Error{"reference " + std::string(text) + ": unknown type " +
                         std::string(typeName)};
        // The written type may only narrow what the field accepts: a field of type Base may ask
        // for "/A:Derived", but not for an unrelated type.
        if (want && !named->isA(*want)) {
            return Error{"reference " + std::string(text) + ": a " + std::string(typeName) +
                         " is not a " + want->name};
        }
        want = named;
    }
    // For an object field the type after the colon has been validated but selects nothing; the
    // target stays the whole object.
    if (!want || type.refIsGameObject) return t;
    if (want == types_.of<Transform>()) {
        // The transform is not in the description's component list, so it has no index there and
        // gets a code of its own.
        t.component = -2;
        return t;
    }
    t.component = componentIndex(*t.object, *want);
    if (t.component < 0) {
        return Error{"reference " + std::string(text) + ": the object has no " + want->name};
    }
    return t;
}

// Makes the callbacks valueFromJson uses to look up names. They hold `scope` and `built` by
// reference or pointer, so the resolver must not outlive either.
RefResolver SceneDocument::resolverFor(const Scope& scope, const Built* built,
                                       Runtime* runtime) const {
    // What a resolved target is once the scene is built (null while only checking).
    auto objectOf = [built, runtime](const Target& t) -> Object* {
        // While checking, `runtime` is null as well, so this test has to come first. A good
        // reference then yields a null object without an error.
        if (!built) return nullptr;
        if (!t.prefab.empty()) return runtime->resources().loadPrefab(t.prefab);
        GameObject* object = built->at(t.object);
        if (t.component == -1) return object;
        if (t.component == -2) return &object->transform();
        // Component i of the description is component i + 1 of the object (after the transform).
        return object->components()[static_cast<std::size_t>(t.component) + 1].get();
    };
    RefResolver r;
    r.object = [this, &scope, objectOf](std::string_view text,
                                        const FieldType& type) -> Result<Object*> {
        auto t = resolve(text, type, scope);
        if (!t) return Error{t.error()};
        return objectOf(t.value());
    };
    // Lists the children of an object in the order of its description. If the field wants a
    // component, each child must have one; a single child without it fails the whole list.
    r.children = [this, &scope, objectOf](
                     std::string_view path,
                     const FieldType& element) -> Result<std::vector<Object*>> {
        if (path.find(':') != std::string_view::npos) {
            return Error{"childrenOf \"" + std::string(path) +
                         "\": name an object, not a component"};
        }
        auto parent =
            resolve(path, FieldType{ValueKind::Object, ValueKind::None, nullptr, true}, scope);
        if (!parent) return Error{parent.error()};
        // resolve() accepts a prefab wherever an object is wanted, but such a target has no
        // description, and the loop below needs one.
        if (!parent->prefab.empty()) {
            return Error{"childrenOf \"" + std::string(path) + "\": name an object of this file"};
        }
        const TypeInfo* want = element.refIsGameObject ? nullptr : types_.refTypeInfo(element);
        std::vector<Object*> out;
        for (const auto& child : parent->object->children) {
            Target t;
            t.object = child.get();
            if (want == types_.of<Transform>()) {
                t.component = -2;
            } else if (want) {
                t.component = componentIndex(*child, *want);
                if (t.component < 0) {
                    return Error{"childrenOf \"" + std::string(path) + "\": child " + child->name +
                                 " has no " + want->name};
                }
            }
            out.push_back(objectOf(t));
        }
        return out;
    };
    r.asset = [this, &scope](std::string_view name,
                             const FieldType& type) -> Result<std::shared_ptr<Asset>> {
        std::shared_ptr<Asset> asset;
        // The file's own assets come first, so a local key hides a resource of the same name.
        if (auto it = scope.assets->find(name); it != scope.assets->end()) {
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
        // A field that names no particular type takes any asset. Otherwise an asset without type
        // information is refused too.
        if (want && (!asset->type || !asset->type->isA(*want))) {
            return Error{"asset \"" + std::string(name) + "\" is a " +
                         (asset->type ? asset->type->name : std::string("?")) + ", not a " +
                         want->name};
        }
        return asset;
    };
    return r;
}

// Converts each unchecked field as a build would, but against no objects, and keeps only the
// assets found in the result. Stops at the first problem.
Status SceneDocument::checkFields(ObjDesc& root) {
    std::string problem;
    walkObjects(root, [&](ObjDesc& d) {
        // walkObjects cannot be cut short, so once a problem is known the remaining objects are
        // passed over. This keeps the first message.
        if (!problem.empty()) return;
        for (auto& c : d.components) {
            for (auto& f : c.fields) {
                if (f.checked) continue;
                auto v = valueFromJson(*f.value, f.info->type, types_,
                                       resolverFor(*f.scope, nullptr, nullptr));
                if (!v) {
                    problem = f.where + ": " + v.error();
                    return;
                }
                noteAssets(v.value());
                // Copies of a template inherit this mark, so the fields of a prefab placed 100
                // times are converted once in this check, unless children added to an instance
                // cleared it.
                f.checked = true;
            }
        }
    });
    if (!problem.empty()) return Error{problem};
    return okStatus();
}

// Collects the assets inside a converted value, going down into lists and records. Null assets are
// left out.
void SceneDocument::noteAssets(const Value& v) {
    if (const auto* asset = v.as<std::shared_ptr<Asset>>(); asset && *asset) {
        assets_.push_back(*asset);
    } else if (const auto* list = v.as<Value::List>()) {
        for (const auto& e : *list) noteAssets(e);
    } else if (const Value::Record* record = v.record()) {
        for (const auto& [name, field] : record->fields) noteAssets(field);
    }
}

// Covers the assets that checked fields use, so it has work to do only after a parse. An asset
// used by several fields is in the list, and is warmed, once for each.
void SceneDocument::warmAssets() const {
    for (const auto& asset : assets_) asset->warm();
}

// Creates an object with its components and children, but sets no component fields. Each object is
// entered in `built`, through which assign() later finds the object behind a description.
GameObject& SceneDocument::create(Runtime& runtime, const ObjDesc& d, Transform* parent,
                                  Scene* scene, bool asTemplate, Built& built) {
    GameObject& object = runtime.newObject(d.name, parent, scene, asTemplate);
    object.setTag(d.tag);
    Transform& t = object.transform();
    t.setLocalPosition(d.position);
    t.setLocalEulerAngles(d.rotation);
    t.setLocalScale(d.scale);
    built[&d] = &object;
    // Components are made in the order of the description. assign() and the resolver depend on
    // this: entry i must end up as component i + 1, after the transform.
    for (const auto& c : d.components) {
        Component& made = runtime.newComponent(object, *c.type);
        made.setEnabled(c.enabled);  // no hooks yet: the object is not live
    }
    for (const auto& child : d.children) {
        // Only the root carries the template flag; its children are created with false.
        create(runtime, *child, &t, scene, false, built);
    }
    // Inactive flags are set last so that children are created under a settled parent.
    if (!d.active) object.setActive(false);
    return object;
}

// Runs after all objects exist, so references may point forwards, backwards or in circles. A field
// that cannot be set is logged and the rest go on, since the objects are already made.
void SceneDocument::assign(Runtime& runtime, const Built& built) {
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

// Returns the roots in file order. The whole forest is created before any field is set, because a
// field of the first root may refer to the last.
std::vector<GameObject*> SceneDocument::build(Runtime& runtime, Scene& scene) {
    Built built;
    std::vector<GameObject*> roots;
    for (const auto& d : roots_)
        roots.push_back(&create(runtime, *d, nullptr, &scene, false, built));
    assign(runtime, built);
    return roots;
}

// Builds the single root of a prefab, outside any scene. Needs a successful parse, as it takes the
// first root without a test.
GameObject* SceneDocument::buildTemplate(Runtime& runtime,
                                         const std::function<void(GameObject&)>& made) {
    Built built;
    GameObject& root = create(runtime, *roots_.front(), nullptr, nullptr, true, built);
    // Called when the objects exist but their fields are still unset. Prefab references are loaded
    // during assign(), so a caller that records the root here can already answer a prefab that
    // refers to itself.
    if (made) made(root);
    assign(runtime, built);
    return &root;
}

}  // namespace eng::data
