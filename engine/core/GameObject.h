// GameObject: a named, tagged node of a scene with a Transform and its components in order.
// Created and destroyed only through the Runtime; scripts hold Ref<GameObject>.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace eng {

class Runtime;
class Scene;
struct TypeInfo;

class GameObject final : public Object {
  public:
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every ancestor active; never true for a template (prefab) tree.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Runs onEnable / onDisable of the components whose state changes, parents first.
    void setActive(bool active);

    Transform& transform() const { return *transform_; }
    /// The scene of its root; null for templates.
    Scene* scene() const;
    Runtime& runtime() const { return *runtime_; }
    bool isTemplate() const;
    bool destroyQueued() const { return destroyQueued_; }
    /// Slash-separated path from the scene root: "/Bowl/slime".
    std::string path() const;

    // ---- components ----
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* getComponent(const TypeInfo& type) const;
    std::vector<Component*> getComponents(const TypeInfo& type) const;
    /// Depth first, parent before children; inactive objects only when asked.
    Component* getComponentInChildren(const TypeInfo& type, bool includeInactive = false) const;
    std::vector<Component*> getComponentsInChildren(const TypeInfo& type,
                                                    bool includeInactive = false) const;
    Component* getComponentInParent(const TypeInfo& type) const;
    /// Adds a component made by the registry; runs awake and onEnable when the object is active.
    Component& addComponent(const TypeInfo& type);

    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;
    template <class T>
    T& addComponent();

  private:
    friend class Runtime;
    friend class Transform;
    GameObject(Runtime& runtime, std::string name);

    Runtime* runtime_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyQueued_ = false;
    bool template_ = false;   ///< set on the root of a template tree
    Scene* scene_ = nullptr;  ///< set on roots
    std::size_t slot_ = 0;    ///< index in the runtime's object list
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace eng

#include "engine/core/GameObject.inl"
