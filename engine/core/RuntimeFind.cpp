// Finding objects: by name or path, by tag and by component type, across the loaded scenes.
#include "engine/core/Runtime.h"

namespace eng {

// The persistent scene comes last, so a lookup that stops at its first match prefers an object in
// a loaded scene to one that survives loads.
std::vector<Scene*> Runtime::scenes() const {
    std::vector<Scene*> out;
    for (const auto& s : scenes_) out.push_back(s.get());
    out.push_back(persistent_.get());
    return out;
}

namespace {
// Visits parents before children, depth first, and returns true as soon as `fn` does, which ends
// the walk. Without `includeInactive`, an inactive object is passed over together with everything
// below it.
template <class Fn>
bool walk(GameObject& o, bool includeInactive, const Fn& fn) {
    if (!includeInactive && !o.activeInHierarchy()) return false;
    if (fn(o)) return true;
    for (Transform* child : o.transform().children()) {
        if (walk(child->gameObject(), includeInactive, fn)) return true;
    }
    return false;
}
}  // namespace

void Runtime::forEachObject(const std::function<void(GameObject&)>& fn) const {
    for (Scene* s : scenes()) {
        // Iterates over a copy because `fn` may add or detach roots, which would invalidate
        // iterators into `roots_`. Roots added to this scene meanwhile are not visited.
        for (GameObject* root : std::vector<GameObject*>(s->roots_)) {
            walk(*root, true, [&](GameObject& o) {
                fn(o);
                return false;
            });
        }
    }
}

GameObject* Runtime::find(std::string_view nameOrPath, bool includeInactive) const {
    GameObject* found = nullptr;
    // A slash anchors the search at a root, while a plain name matches at any depth. "/A/B/C"
    // loses its leading slash and splits into root "A" and rest "B/C"; "/A" leaves an empty rest,
    // for which Transform::find returns the root itself.
    if (nameOrPath.find('/') != std::string_view::npos) {
        std::string_view path = nameOrPath;
        if (path.front() == '/') path.remove_prefix(1);
        const auto slash = path.find('/');
        const std::string_view rootName = path.substr(0, slash);
        const std::string_view rest =
            slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        for (Scene* s : scenes()) {
            for (GameObject* root : s->roots_) {
                if (root->name() != rootName) continue;
                Transform* t = root->transform().find(rest);
                // A missing or inactive match doesn't end the search: another root of the same
                // name, here or in a later scene, may still have the path.
                if (t && (includeInactive || t->gameObject().activeInHierarchy())) {
                    return &t->gameObject();
                }
            }
        }
        return nullptr;
    }
    for (Scene* s : scenes()) {
        for (GameObject* root : s->roots_) {
            if (walk(*root, includeInactive, [&](GameObject& o) {
                    if (o.name() != nameOrPath) return false;
                    found = &o;
                    return true;
                })) {
                return found;
            }
        }
    }
    return nullptr;
}

GameObject* Runtime::findWithTag(std::string_view tag) const {
    auto all = findGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> Runtime::findGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (Scene* s : scenes()) {
        for (GameObject* root : s->roots_) {
            // Returning false keeps the walk going, so every active match is collected, in scene
            // order and then parents first.
            walk(*root, false, [&](GameObject& o) {
                if (o.compareTag(tag)) out.push_back(&o);
                return false;
            });
        }
    }
    return out;
}

Component* Runtime::findObjectOfType(const TypeInfo& type, bool includeInactive) const {
    Component* found = nullptr;
    for (Scene* s : scenes()) {
        for (GameObject* root : s->roots_) {
            if (walk(*root, includeInactive, [&](GameObject& o) {
                    // Overwritten at each object visited, so it is non-null only when the walk
                    // stops here.
                    found = o.getComponent(type);
                    return found != nullptr;
                })) {
                return found;
            }
        }
    }
    return nullptr;
}

std::vector<Component*> Runtime::findObjectsOfType(const TypeInfo& type,
                                                   bool includeInactive) const {
    std::vector<Component*> out;
    for (Scene* s : scenes()) {
        for (GameObject* root : s->roots_) {
            walk(*root, includeInactive, [&](GameObject& o) {
                // An object with several matching components contributes them all, next to each
                // other in the result.
                for (Component* c : o.getComponents(type)) out.push_back(c);
                return false;
            });
        }
    }
    return out;
}

}  // namespace eng
