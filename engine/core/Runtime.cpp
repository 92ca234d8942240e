// The runtime's frame, the object lifecycle, instantiate and destroy.
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace eng {

namespace {
constexpr int kMaxFixedStepsPerFrame = 50;  // a stalled frame must not freeze the game
}

Runtime::Runtime(TypeRegistry& types)
    : types_(types), prefs_(log_, trace_), app_(log_, trace_), resources_(*this) {
    // Log lines are mirrored into the trace; the listener check spares building the event when
    // nobody is listening.
    log_.addSink([this](LogLevel level, std::string_view text) {
        if (trace_.hasListeners()) trace_.emit("log", {{"level", toString(level)}, {"text", text}});
    });
    // The persistent scene is held apart from scenes_, which is why shutdown has to empty it
    // separately.
    persistent_ = std::make_unique<Scene>();
    persistent_->name_ = "DontDestroyOnLoad";
    persistent_->persistent_ = true;
    // newObject puts parentless objects into activeScene_ when no scene is named, so one has to
    // exist before the first object is made.
    activeScene_ = &makeScene("Untitled");
}

Runtime::~Runtime() {
    shutdown();
}

void Runtime::shutdown() {
    // The destructor calls this too, so a second call after an explicit shutdown does nothing.
    if (tearingDown_) return;
    tearingDown_ = true;
    // Scene objects go with their hooks, as on a scene unload; templates go quietly.
    for (auto& scene : scenes_) {
        // Taking the root list out first means hooks that add or remove roots cannot disturb this
        // walk. It is also why detach is false: the roots are no longer in the scene's list.
        auto roots = std::exchange(scene->roots_, {});
        for (GameObject* root : roots) destroyNow(*root, false);
    }
    auto kept = std::exchange(persistent_->roots_, {});
    for (GameObject* root : kept) destroyNow(*root, false);
    for (auto& r : routines_) {
        // A coroutine handle does not own its frame, so each remaining frame is destroyed by hand
        // before the list is cleared.
        if (r.handle) r.handle.destroy();
    }
    routines_.clear();
    // What is left here, templates included, is freed without onDestroy.
    objects_.clear();
    for (auto& load : asyncLoads_) {
        // Loads still in progress are waited for, so their work does not run on past the end of
        // shutdown.
        if (load->work_.valid()) load->work_.wait();
    }
    prefs_.save();
}

void Runtime::assertRegistered(const TypeInfo* type, const char* cppName) const {
    if (type) return;
    std::fprintf(stderr, "component type %s is not registered\n", cppName);
    std::abort();
}

void Runtime::removeModule(RuntimeModule& module) {
    std::erase(modules_, &module);
}

// ---------------------------------------------------------------- the frame

void Runtime::step(float dt) {
    // With dt 0.02 and timeScale 0.5, deltaTime is 0.01 while unscaledDeltaTime stays 0.02. The
    // trace clock is set after these sums and before any phase, so events of this frame carry its
    // own number and time.
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += dt;
    ++time_.frameCount;
    trace_.setClock(time_.frameCount, time_.time);

    input_.beginFrame();                                                        // 1
    activateScenes();                                                           // 2
    runFixedSteps();                                                            // 3
    runStarts();                                                                // 4
    // Module loops go by index and re-read the size, so a module added during a call does not
    // invalidate the walk.
    for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->uiEvents();  // 5
    runUpdates();
    runInvokes();  // 6
    runRoutines();
    for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->afterRoutines();
    extensions_.beforeLateUpdate(*this);                                      // animation clips
    runLateUpdates();                                                         // 7
    for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->render();  // 8
    endOfFrame();                                                             // 9
}

void Runtime::runFixedSteps() {
    const double fixed = time_.fixedDeltaTime;
    // A step of zero or less would never use up the accumulator, and the loop below would not end
    // by itself.
    if (fixed <= 0.0) return;
    fixedAccumulator_ += time_.deltaTime;
    int steps = 0;
    // Time left over carries into the next frame: with a 0.02 step, a 0.05 frame runs two steps
    // and keeps 0.01. The epsilon lets a sum that rounding left a hair short of a full step still
    // count as one.
    while (fixedAccumulator_ + kTimeEpsilon >= fixed) {
        fixedAccumulator_ -= fixed;
        // Past the cap the backlog is dropped, not postponed. With a 0.02 step and a 2 second
        // frame, 50 steps run (1 second), then the 51st pass clears the rest.
        if (++steps > kMaxFixedStepsPerFrame) {
            fixedAccumulator_ = 0.0;
            break;
        }
        const auto& list = hookLists_[kFixedUpdateHook].items;
        const std::size_t n = list.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = list[i];
            // A null entry is a hole left by unlistHooks. Components that have not had start() yet
            // are passed over until runStarts has reached them.
            if (c && c->started_ && c->live_ && !c->destroyQueued_) c->fixedUpdate();
        }
        for (std::size_t i = 0; i < modules_.size(); ++i) {
            modules_[i]->fixedStep(static_cast<float>(fixed));
        }
    }
}

void Runtime::runStarts() {
    // Starts may create objects whose scripts then start in this same phase, before their
    // first update: the walk re-reads the size.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        // The queue holds handles, so a component freed while waiting reads as null and is
        // skipped.
        Component* c = startQueue_[i].get();
        if (!c) continue;
        // Cleared before the checks: a component that is disabled now leaves the queue, and
        // enabling it later must be able to queue it again.
        c->startQueued_ = false;
        if (c->started_ || !c->live_ || c->destroyQueued_) continue;
        // Set before the call, so that a start() which disables and re-enables its own component
        // does not queue a second start.
        c->started_ = true;
        c->start();
    }
    startQueue_.clear();
}

void Runtime::runUpdates() {
    // Up to the size at the start (components added now start next frame), by index: a hook
    // that adds a component may move the list.
    const auto& list = hookLists_[kUpdateHook].items;
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        // A component enabled after the start phase is not started yet, so its first update waits
        // for the next frame.
        if (c && c->started_ && c->live_) c->update();
    }
}

void Runtime::runLateUpdates() {
    const auto& list = hookLists_[kLateUpdateHook].items;
    // The size is taken afresh, so components added during the updates are within range, but the
    // started_ check still holds them back.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c && c->started_ && c->live_) c->lateUpdate();
    }
}

void Runtime::destroy(GameObject& object, float delay) {
    if (delay <= 0.0f) return destroy(object);
    // The due time is in scaled game time: asked at time 10 with delay 2, the target goes at the
    // end of the first frame whose time reaches 12. While timeScale is 0 it does not come closer.
    // The handle lets the target be freed earlier by other means.
    laterDestroys_.push_back({Ref<Object>(object), time_.time + delay});
}

void Runtime::destroy(Component& component, float delay) {
    if (delay <= 0.0f) return destroy(component);
    laterDestroys_.push_back({Ref<Object>(component), time_.time + delay});
}

void Runtime::endOfFrame() {
    // destroy() only marks and queues, so calling it from this predicate frees nothing while the
    // list is being filtered. The targets that fall due are freed by the loop below, in this same
    // frame.
    std::erase_if(laterDestroys_, [this](const LaterDestroy& d) {
        Object* target = d.target.get();
        // A target that is already gone skips the wait, fails both casts and is dropped from the
        // list.
        if (target && time_.time + kTimeEpsilon < d.due) return false;
        if (auto* object = dynamic_cast<GameObject*>(target)) destroy(*object);
        if (auto* component = dynamic_cast<Component*>(target)) destroy(*component);
        return true;
    });
    // onDisable and onDestroy hooks may queue further destroys. Each pass takes the queues out
    // before walking them, and the loop repeats until no hook has added more.
    while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
        auto components = std::exchange(destroyComponents_, {});
        for (auto& ref : components) {
            if (Component* c = ref.get()) destroyNow(*c);
        }
        auto objects = std::exchange(destroyObjects_, {});
        for (auto& ref : objects) {
            if (GameObject* o = ref.get()) destroyNow(*o);
        }
    }
    // Holes are closed here, when this frame's hook walks are over, because closing them shifts
    // the indices those walks rely on.
    compactHookLists();
    prefs_.save();
    // Once a frame, so a script that sets the same look every frame writes nothing.
    if (cursor_ != tracedCursor_) {
        tracedCursor_ = cursor_;
        trace_.emit("cursor", {{"visible", cursor_.visible()}, {"locked", cursor_.locked()}});
    }
}

// ---------------------------------------------------------------- lifecycle

void Runtime::listHooks(Component& c) {
    c.listed_ = true;
    const TypeInfo& type = *c.type_;
    const bool wants[kHookKinds] = {type.hasUpdate, type.hasLateUpdate, type.hasFixedUpdate};
    for (std::size_t h = 0; h < kHookKinds; ++h) {
        if (!wants[h]) continue;
        c.hookSlots_[h] = hookLists_[h].items.size();
        hookLists_[h].items.push_back(&c);
    }
}

void Runtime::unlistHooks(Component& c) {
    for (std::size_t h = 0; h < kHookKinds; ++h) {
        std::size_t& slot = c.hookSlots_[h];
        // The value -1 marks a hook the component is not listed for, which also makes a second
        // call harmless.
        if (slot == static_cast<std::size_t>(-1)) continue;
        // The entry is nulled, not erased: a hook walk may be running over this list, and erasing
        // would make it skip a component.
        hookLists_[h].items[slot] = nullptr;
        hookLists_[h].holes = true;
        slot = static_cast<std::size_t>(-1);
    }
}

void Runtime::compactHookLists() {
    for (std::size_t h = 0; h < kHookKinds; ++h) {
        HookList& list = hookLists_[h];
        if (!list.holes) continue;
        // Erasing keeps the call order but moves later entries down, so every slot is renumbered:
        // in {A, null, B}, B goes from slot 2 to slot 1. A stale slot would make unlistHooks clear
        // another component's entry.
        std::erase(list.items, nullptr);
        for (std::size_t i = 0; i < list.items.size(); ++i) list.items[i]->hookSlots_[h] = i;
        list.holes = false;
    }
}

void Runtime::queueStart(Component& c) {
    // Start runs once in a component's life, and the queued flag keeps repeated enabling within a
    // frame from adding it twice.
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    startQueue_.emplace_back(&c);
}

void Runtime::enableComponent(Component& c) {
    if (c.live_) return;
    // The flag goes up before the hook, so enabling again from inside onEnable returns at once.
    c.live_ = true;
    // Transforms and components of templates do not go through listHooks, so they are not queued
    // for a start.
    if (c.listed_) queueStart(c);
    c.onEnable();
}

void Runtime::disableComponent(Component& c) {
    // onDisable is paired with an earlier enable: a component that was not live gets no call.
    if (!c.live_) return;
    c.live_ = false;
    c.onDisable();
}

// Recomputes whether the object is active in the tree and, on a change, runs the matching hooks
// over its subtree. It stops when nothing changed, since the children depend on this object's
// state alone: below an object that is switched off itself, a change higher up has no effect.
void Runtime::refreshActive(GameObject& object, bool parentActive) {
    const bool now = parentActive && object.activeSelf_ && !object.template_;
    if (now == object.activeInHierarchy_) return;
    if (now) {
        // Everything below was inactive with this object: the tree is marked first, so each
        // awake sees the whole subtree active, as on a scene load.
        markActive(object, parentActive);
        runActivationHooks(object);
        return;
    }
    object.activeInHierarchy_ = false;
    Ref<GameObject> self(object);
    // Hooks may add components or change the tree: walk by index, re-check after each call.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        // A hook may have switched the object back on, in which case the remaining components stay
        // as they are.
        if (object.activeInHierarchy_) break;
        Component* c = object.components_[i].get();
        disableComponent(*c);
        stopRoutines(*c);
        // The handle tells whether a hook freed the object; past that point its members must not
        // be touched.
        if (!self) return;
    }
    // Hooks may reparent or free children, so the walk uses a copy made of handles, not the live
    // child list.
    std::vector<Ref<GameObject>> children;
    children.reserve(object.transform_->children_.size());
    for (Transform* t : object.transform_->children_) children.emplace_back(&t->gameObject());
    for (auto& child : children) {
        GameObject* c = child.get();
        // A child that a hook moved elsewhere is left alone, since its state now follows from its
        // new parent.
        if (c && c->transform_->parent_ == object.transform_) {
            refreshActive(*c, object.activeInHierarchy_);
        }
    }
}

// Sets the flags of the whole subtree and calls no hooks; runActivationHooks must follow for the
// tree to wake up.
void Runtime::markActive(GameObject& object, bool parentActive) {
    object.activeInHierarchy_ = parentActive && object.activeSelf_ && !object.template_;
    for (Transform* t : object.transform_->children_) {
        markActive(t->gameObject(), object.activeInHierarchy_);
    }
}

void Runtime::runActivationHooks(GameObject& object) {
    // The flags are already set; a hook that deactivates or destroys part of the tree is seen
    // through the flags and handles re-read after each call.
    Ref<GameObject> self(object);
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        if (!object.activeInHierarchy_) return;
        Component* c = object.components_[i].get();
        if (c->destroyQueued_) continue;
        // awake runs at the first activation only; later activations go straight to enabling.
        if (!c->awoken_) {
            c->awoken_ = true;
            c->awake();
            if (!self) return;
        }
        // Both flags are read after awake, which may have deactivated the object or disabled this
        // component.
        if (object.activeInHierarchy_ && c->enabled_) enableComponent(*c);
        if (!self) return;
    }
    std::vector<Ref<GameObject>> children;
    children.reserve(object.transform_->children_.size());
    for (Transform* t : object.transform_->children_) children.emplace_back(&t->gameObject());
    for (auto& child : children) {
        GameObject* c = child.get();
        if (c && c->transform_->parent_ == object.transform_ && c->activeInHierarchy_) {
            runActivationHooks(*c);
        }
    }
}

void Runtime::bringToLife(std::span<GameObject* const> roots) {
    // Every tree is marked active before the first awake, so that an awake finds every active
    // object of the scene, the later ones included.
    std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
    for (GameObject* root : roots) {
        Transform* parent = root->transform_->parent_;
        markActive(*root, parent ? parent->gameObject().activeInHierarchy_ : true);
    }
    for (auto& ref : refs) {
        if (GameObject* root = ref.get(); root && root->activeInHierarchy_)
            runActivationHooks(*root);
    }
}

// Builds an object with its Transform and links it under the parent, or into a scene's roots. It
// runs no hooks: the caller must follow with refreshActive or bringToLife. The scene argument
// counts only when there is no parent and the object is not a template.
GameObject& Runtime::newObject(std::string name, Transform* parent, Scene* scene, bool asTemplate) {
    auto object = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    auto transform = std::make_unique<Transform>();
    transform->owner_ = object.get();
    transform->type_ = types_.of<Transform>();
    transform->awoken_ = true;  // a transform has no hooks worth running
    object->transform_ = transform.get();
    object->components_.push_back(std::move(transform));
    if (parent) {
        object->transform_->parent_ = parent;
        parent->children_.push_back(object->transform_);
    } else if (asTemplate) {
        object->template_ = true;
    } else {
        Scene& home = scene ? *scene : *activeScene_;
        // Here scene_ is set on roots alone; an object with a parent belongs to a scene through
        // its root.
        object->scene_ = &home;
        home.roots_.push_back(object.get());
    }
    // The slot is the object's index in objects_, kept so that freeTree can remove it without a
    // search.
    object->slot_ = objects_.size();
    GameObject& ref = *object;
    objects_.push_back(std::move(object));
    return ref;
}

Component& Runtime::newComponent(GameObject& object, const TypeInfo& type) {
    if (!type.create) {
        std::fprintf(stderr, "component type %s cannot be created\n", type.name.c_str());
        std::abort();
    }
    std::unique_ptr<Component> c = type.create();
    c->owner_ = &object;
    c->type_ = &type;
    // Components of templates stay off the hook lists, so a template is never updated.
    if (!object.isTemplate()) listHooks(*c);
    Component& ref = *c;
    object.components_.push_back(std::move(c));
    return ref;
}

GameObject& Runtime::createObject(std::string name, Transform* parent) {
    GameObject& object = newObject(std::move(name), parent, nullptr);
    refreshActive(object, parent ? parent->gameObject().activeInHierarchy_ : true);
    return object;
}

namespace {
void remapValue(Value& v, const std::map<const Object*, Object*>& remap) {
    if (auto* p = std::get_if<Object*>(&v.data)) {
        // Pointers to objects inside the copied tree are turned to their copies. Null and pointers
        // to objects outside the tree are not in the map and stay as they are.
        auto it = remap.find(*p);
        if (it != remap.end()) *p = it->second;
    } else if (auto* list = std::get_if<Value::List>(&v.data)) {
        for (auto& e : *list) remapValue(e, remap);
    } else if (auto* record = std::get_if<std::shared_ptr<Value::Record>>(&v.data);
               record && *record) {
        for (auto& field : (*record)->fields) remapValue(field.second, remap);
    }
}
}  // namespace

GameObject* Runtime::instantiate(const GameObject& original, Transform* parent) {
    return instantiateAt(original, parent, nullptr, nullptr);
}

GameObject* Runtime::instantiate(const GameObject& original, const glm::vec3& position,
                                 const glm::quat& rotation, Transform* parent) {
    return instantiateAt(original, parent, &position, &rotation);
}

// Works in passes: list the original tree, make all objects and components, copy the fields, then
// run the hooks. Fields wait until everything exists because one may point to an object later in
// the tree, and hooks wait so that awake sees the copied values.
GameObject* Runtime::instantiateAt(const GameObject& original, Transform* parent,
                                   const glm::vec3* position, const glm::quat* rotation) {
    // The original tree is listed before anything is made: the copy may be placed inside the
    // original, and must not copy itself.
    struct Node {
        const GameObject* from;
        int parent;  // index into nodes, -1 for the root
    };
    std::vector<Node> nodes;
    // Parents are listed before their children, so made[node.parent] exists when a child needs it.
    // A root with children A and B, where A has child C, gives root, A, C, B with parent indices
    // -1, 0, 1, 0.
    std::function<void(const GameObject&, int)> list = [&](const GameObject& o, int up) {
        const int me = static_cast<int>(nodes.size());
        nodes.push_back({&o, up});
        for (const Transform* child : o.transform_->children_) list(child->gameObject(), me);
    };
    list(original, -1);

    std::map<const Object*, Object*> remap;
    std::vector<std::pair<const Component*, Component*>> pairs;
    std::vector<GameObject*> made;
    made.reserve(nodes.size());
    for (const Node& node : nodes) {
        const GameObject& from = *node.from;
        Transform* into =
            node.parent < 0 ? parent : made[static_cast<std::size_t>(node.parent)]->transform_;
        GameObject& to = newObject(from.name_, into, nullptr);
        made.push_back(&to);
        to.tag_ = from.tag_;
        to.activeSelf_ = from.activeSelf_;
        remap[&from] = &to;
        remap[from.transform_] = to.transform_;
        to.transform_->localPosition_ = from.transform_->localPosition_;
        to.transform_->localRotation_ = from.transform_->localRotation_;
        to.transform_->localScale_ = from.transform_->localScale_;
        for (const auto& c : from.components_) {
            // newObject has already made the Transform, and a component waiting to be destroyed is
            // not carried over.
            if (c.get() == from.transform_ || c->destroyQueued_) continue;
            Component& copy = newComponent(to, *c->type_);
            copy.enabled_ = c->enabled_;
            remap[c.get()] = &copy;
            pairs.emplace_back(c.get(), &copy);
        }
    }
    GameObject& root = *made.front();
    // Under a parent the copied local pose is kept as it is. Otherwise an original at local x 1
    // below a plain parent at x 10 gives a copy at x 11.
    if (!parent) {
        // Without a parent the copy stands where the original stands in the world.
        root.transform_->localPosition_ = original.transform_->position();
        root.transform_->localRotation_ = original.transform_->rotation();
        root.transform_->localScale_ = original.transform_->lossyScale();
    }
    // Applied after the copied pose, so a position or rotation given by the caller wins.
    if (position) root.transform_->setPosition(*position);
    if (rotation) root.transform_->setRotation(*rotation);
    for (auto& [from, to] : pairs) {
        for (const FieldInfo* f : from->type_->instanceFields()) {
            Value v = f->get(from);
            remapValue(v, remap);
            f->set(to, v);
        }
    }
    GameObject* roots[] = {&root};
    bringToLife(roots);
    return &root;
}

// Marks the whole subtree but queues only its top, as freeing the top frees everything below. A
// child marked through its ancestor is therefore not queued again. The objects stay in memory
// until destroyNow takes them from the queue.
void Runtime::destroy(GameObject& object) {
    if (object.destroyQueued_) return;
    std::function<void(GameObject&)> mark = [&](GameObject& o) {
        o.destroyQueued_ = true;
        for (Transform* t : o.transform_->children_) mark(t->gameObject());
    };
    mark(object);
    destroyObjects_.emplace_back(&object);
}

void Runtime::destroy(Component& component) {
    // The rest of the runtime reads transform_ without a null check, so it has to last as long as
    // its object.
    if (&component == component.owner_->transform_) {
        log_.error("Destroying the Transform of \"" + component.owner_->name_ +
                   "\" is not allowed; destroy the object instead");
        return;
    }
    if (component.destroyQueued_) return;
    component.destroyQueued_ = true;
    destroyComponents_.emplace_back(&component);
}

// Runs onDisable, then onDestroy, and only then drops routines, invokes and hook entries, so
// whatever a hook started on this component is cleaned up too. The handle is checked after each
// hook in case the hook freed the component.
void Runtime::destroyNow(Component& c) {
    Ref<Component> ref(c);
    disableComponent(c);
    if (!ref) return;
    // A component that never woke, such as one on an object that was never active, gets no
    // onDestroy.
    if (c.awoken_) c.onDestroy();
    if (!ref) return;
    stopRoutines(c);
    cancelInvoke(c);
    unlistHooks(c);
    auto& list = c.owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    // Erasing the owning pointer frees the component, so c must not be used after this.
    if (it != list.end()) list.erase(it);
}

// Switches the tree off first, then calls onDestroy from the top down, and frees memory last, so
// the hooks still find the whole tree in place. Pass detach as false only when the caller has
// already taken the object out of its scene's root list.
void Runtime::destroyNow(GameObject& object, bool detach) {
    Ref<GameObject> ref(object);
    object.destroyQueued_ = true;
    if (object.activeInHierarchy_) refreshActive(object, false);
    if (!ref) return;
    std::function<void(GameObject&)> notify = [&](GameObject& o) {
        o.destroyQueued_ = true;
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            Component* c = o.components_[i].get();
            // A Transform is marked awoken from birth, so it has to be left out by name here.
            if (c->awoken_ && c != o.transform_) {
                c->awoken_ = false;  // onDestroy once, even if a hook destroys again
                c->onDestroy();
            }
        }
        std::vector<Ref<GameObject>> children;
        for (Transform* t : o.transform_->children_) children.emplace_back(&t->gameObject());
        for (auto& child : children) {
            if (child) notify(*child);
        }
    };
    notify(object);
    if (!ref) return;
    if (detach) {
        if (Transform* parent = object.transform_->parent_) {
            std::erase(parent->children_, object.transform_);
            object.transform_->parent_ = nullptr;
        } else {
            detachRoot(object);
        }
    } else {
        object.transform_->parent_ = nullptr;
    }
    freeTree(object);
}

// Frees children before their parent and runs no component hooks. Modules are told about each
// object while it and its components still exist.
void Runtime::freeTree(GameObject& object) {
    for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->objectDestroyed(object);
    for (Transform* child : std::vector<Transform*>(object.transform_->children_)) {
        child->parent_ = nullptr;
        freeTree(child->gameObject());
    }
    // Must come before the free, or the hook lists would keep pointers to dead components.
    for (auto& c : object.components_) unlistHooks(*c);
    // Read only after the children are gone, because removing them may have moved this object to
    // another slot.
    const std::size_t slot = object.slot_;
    if (slot != objects_.size() - 1) {
        // The last object takes the freed place: removing slot 1 of 4 moves the object from slot 3
        // to slot 1 and updates its slot_. The order of objects_ is therefore not stable.
        std::swap(objects_[slot], objects_.back());
        objects_[slot]->slot_ = slot;
    }
    objects_.pop_back();  // frees the object and its components: their handles read empty
}

void Runtime::detachRoot(GameObject& object) {
    // Root lists hold only parentless objects, so for a child or an already detached object there
    // is nothing to undo.
    if (object.transform_->parent_ || !object.scene_) return;
    std::erase(object.scene_->roots_, &object);
    object.scene_ = nullptr;
}

void Runtime::dontDestroyOnLoad(GameObject& object) {
    // The whole tree moves: called on a child, this keeps its root and all the root's other
    // descendants as well. Only the root changes lists, and no hooks run.
    GameObject& root = object.transform_->root().gameObject();
    if (root.template_) {
        log_.error("dontDestroyOnLoad: \"" + root.name_ + "\" is a template");
        return;
    }
    if (root.scene_ == persistent_.get()) return;
    detachRoot(root);
    root.scene_ = persistent_.get();
    persistent_->roots_.push_back(&root);
}

}  // namespace eng
