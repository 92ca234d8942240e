/*
 * Looks up, adds and switches on components across a tree of objects whose links live in
 * Transform. Questions about the scene or template state climb to the root, because those fields
 * are set there alone. Searches go down through children or up through parents and skip components
 * already queued for destruction. Changes of active state and the creation of components are
 * handed to the Runtime.
 */
#include "engine/core/GameObject.h"

#include <functional>

#include "engine/core/Runtime.h"

namespace eng {

GameObject::GameObject(Runtime& runtime, std::string name)
    : runtime_(&runtime), name_(std::move(name)) {}

GameObject::~GameObject() = default;

Scene* GameObject::scene() const {
    const GameObject* root = &transform_->root().gameObject();
    return root->template_ ? nullptr : root->scene_;
}

bool GameObject::isTemplate() const {
    return transform_->root().gameObject().template_;
}

void GameObject::setActive(bool active) {
    if (active == activeSelf_) return;
    activeSelf_ = active;
    Transform* parent = transform_->parent();
    // A root has no parent to hold it back, so it is refreshed as if under an active one.
    runtime_->refreshActive(*this, parent ? parent->gameObject().activeInHierarchy() : true);
}

std::string GameObject::path() const {
    std::string out;
    for (const Transform* t = transform_; t; t = t->parent()) {
        // Walking from leaf to root puts each name in front: "/slime" becomes "/Bowl/slime".
        out.insert(0, "/" + t->gameObject().name());
    }
    return out;
}

Component* GameObject::getComponent(const TypeInfo& type) const {
    for (const auto& c : components_) {
        if (c->type().isA(type) && !c->destroyQueued_) return c.get();
    }
    return nullptr;
}

std::vector<Component*> GameObject::getComponents(const TypeInfo& type) const {
    std::vector<Component*> out;
    for (const auto& c : components_) {
        if (c->type().isA(type) && !c->destroyQueued_) out.push_back(c.get());
    }
    return out;
}

namespace {
void collect(const GameObject& object, const TypeInfo& type, bool includeInactive, bool firstOnly,
             std::vector<Component*>& out) {
    // Cuts off the whole subtree, as nothing below an inactive object can be active in the
    // hierarchy.
    if (!includeInactive && !object.activeInHierarchy()) return;
    for (Component* c : object.getComponents(type)) {
        out.push_back(c);
        if (firstOnly) return;
    }
    for (Transform* child : object.transform().children()) {
        collect(child->gameObject(), type, includeInactive, firstOnly, out);
        // out is shared by the whole recursion, so a hit in one child also stops its siblings.
        if (firstOnly && !out.empty()) return;
    }
}
}  // namespace

Component* GameObject::getComponentInChildren(const TypeInfo& type, bool includeInactive) const {
    std::vector<Component*> out;
    // Templates are never active, yet their parts are found when asked for inactive ones.
    collect(*this, type, includeInactive, true, out);
    return out.empty() ? nullptr : out.front();
}

std::vector<Component*> GameObject::getComponentsInChildren(const TypeInfo& type,
                                                            bool includeInactive) const {
    std::vector<Component*> out;
    collect(*this, type, includeInactive, false, out);
    return out;
}

Component* GameObject::getComponentInParent(const TypeInfo& type) const {
    for (const Transform* t = transform_; t; t = t->parent()) {
        if (Component* c = t->gameObject().getComponent(type)) return c;
    }
    return nullptr;
}

Component& GameObject::addComponent(const TypeInfo& type) {
    Component& c = runtime_->newComponent(*this, type);
    if (activeInHierarchy_) {
        c.awoken_ = true;
        c.awake();
        // awake() may have disabled the component, deactivated the object or already made the
        // component live, so all three are read again here.
        if (c.enabled_ && activeInHierarchy_ && !c.live_) runtime_->enableComponent(c);
    }
    return c;
}

}  // namespace eng
