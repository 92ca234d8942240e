// Components: the parts an object is made of. Every component may take the lifecycle hooks;
// the runtime calls them in the order ARCHITECTURE.md gives (awake, onEnable, start, the
// per-frame hooks, onDisable, onDestroy).
#pragma once

#include <cstddef>
#include <string>

#include "engine/core/Handle.h"

namespace eng {

class GameObject;
class Transform;
class Runtime;
class Collider;
struct TypeInfo;

class Component : public Object {
  public:
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Runtime& runtime() const;
    /// Its registered type (every component is made through the registry or addComponent).
    const TypeInfo& type() const { return *type_; }

    bool enabled() const { return enabled_; }
    /// Enabling on an active object calls onEnable (and queues start); disabling calls onDisable.
    void setEnabled(bool enabled);
    /// Enabled, on an object active in the hierarchy, and not a template.
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }

    // ---- lifecycle hooks, empty by default ----
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void fixedUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}

  protected:
    Component() = default;

  private:
    friend class GameObject;
    friend class Runtime;

    GameObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  ///< onEnable ran and onDisable has not
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyQueued_ = false;
    bool listed_ = false;  ///< made outside a template: starts and takes its per-frame hooks
    /// Index in the runtime's list of each per-frame hook (update, late, fixed) it overrides.
    std::size_t hookSlots_[3] = {static_cast<std::size_t>(-1), static_cast<std::size_t>(-1),
                                 static_cast<std::size_t>(-1)};
};

}  // namespace eng
