// The runtime: owns every object, the scenes, time, input, the log, the trace, preferences and
// resources, and runs one frame at a time in the fixed order of ARCHITECTURE.md. One per game
// (tests may make several). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Cursor.h"
#include "engine/core/Preferences.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Resources.h"
#include "engine/core/Routine.h"
#include "engine/core/RuntimeExtension.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Url.h"
#include "engine/core/detail/TypeLookup.h"

namespace eng {

/// A part of the engine that takes a turn in the frame (physics, tweens, UI, a renderer).
/// Modules are not owned by the runtime; they run in the order they were added.
class RuntimeModule {
  public:
    virtual ~RuntimeModule() = default;
    /// Phase 3, after the scripts' fixedUpdate of each fixed step: step the world, then
    /// deliver contact callbacks. `dt` is the fixed step in seconds.
    virtual void fixedStep(float /*dt*/) {}
    /// Phase 5, before update: dispatch the UI events of the frame's touches.
    virtual void uiEvents() {}
    /// Phase 6, after scheduled calls and routines: advance tweens.
    virtual void afterRoutines() {}
    /// Phase 8: draw (front ends only).
    virtual void render() {}
    /// Called before an object is freed, so modules can drop what refers to it.
    virtual void objectDestroyed(GameObject& /*object*/) {}
};

using RoutineId = std::uint64_t;

class Runtime {
  public:
    explicit Runtime(TypeRegistry& types);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    /// Destroys every object (hooks run) and frees routines, while the modules are still
    /// there to hear of it; the destructor does it otherwise. No frame may run after it.
    void shutdown();

    /// Runs one frame of `dt` unscaled seconds (phases 1 to 9).
    void step(float dt);

    TypeRegistry& types() const { return types_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    Log& log() { return log_; }
    Trace& trace() { return trace_; }
    Preferences& prefs() { return prefs_; }
    Application& app() { return app_; }
    Resources& resources() { return resources_; }
    /// The run's random numbers: the same seed plays the same run.
    Random& random() { return random_; }
    /// The pointer's look (shown, locked), for the platform to apply. Shown and free again at
    /// every scene activation; a change is traced (kind "cursor") at the end of the frame.
    Cursor& cursor() { return cursor_; }
    const Cursor& cursor() const { return cursor_; }
    void addModule(RuntimeModule& module) { modules_.push_back(&module); }
    void removeModule(RuntimeModule& module);
    /// The first added module of type M (physics, tweens, UI...), or null when absent.
    template <class M>
    M* findModule() const {
        for (RuntimeModule* m : modules_) {
            if (auto* typed = dynamic_cast<M*>(m)) return typed;
        }
        return nullptr;
    }
    /// This runtime's state of type T (a RuntimeExtension), made on first use and freed after
    /// the objects. Const: the lists and caches kept there are not the runtime's own state.
    template <class T>
    T& extension() const {
        return extensions_.get<T>();
    }
    /// Virtual screen size in pixels (1080 x 1920 unless the front end says otherwise).
    glm::vec2 screenSize() const { return screen_; }
    void setScreenSize(glm::vec2 size) { screen_ = size; }

    // ---- objects ----
    /// A new empty active object in the active scene (or under `parent`), hooks run.
    GameObject& createObject(std::string name, Transform* parent = nullptr);
    /// Clones `original` with its components, field values and children; references that point
    /// inside the original tree point inside the clone. Lands in the active scene, or under
    /// `parent`. Awake and onEnable of the clone run before this returns; start comes later.
    GameObject* instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject* instantiate(const GameObject& original, const glm::vec3& position,
                            const glm::quat& rotation, Transform* parent = nullptr);
    /// Marks for destruction at the end of the frame (children too).
    void destroy(GameObject& object);
    void destroy(Component& component);
    /// Destroys at the end of the first frame at least `delay` seconds of game time from now
    /// (a delay of 0 or less: this frame). Nothing happens if it is gone by then.
    void destroy(GameObject& object, float delay);
    void destroy(Component& component, float delay);
    /// Moves the object's root into the persistent scene, which loads never unload.
    void dontDestroyOnLoad(GameObject& object);

    /// By name among active objects (a name with '/' is a path from a root); first match,
    /// scenes in load order, depth first, parents first.
    GameObject* find(std::string_view nameOrPath, bool includeInactive = false) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag) const;
    Component* findObjectOfType(const TypeInfo& type, bool includeInactive = false) const;
    std::vector<Component*> findObjectsOfType(const TypeInfo& type,
                                              bool includeInactive = false) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        return static_cast<T*>(findObjectOfType(detail::typeOf<T>(*this), includeInactive));
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        return detail::downcast<T>(findObjectsOfType(detail::typeOf<T>(*this), includeInactive));
    }
    /// Every object of the loaded scenes (persistent one last), depth first.
    void forEachObject(const std::function<void(GameObject&)>& fn) const;

    // ---- calls by name ----
    /// Calls a reflected method (or starts a reflected routine) on `target`. Logs an error
    /// and returns false when there is no such method or the argument does not fit.
    bool callMethod(Component& target, std::string_view method, const Value& arg = {});
    /// Calls the method on every component of the object that has it.
    void sendMessage(GameObject& target, std::string_view method, const Value& arg = {});
    void invoke(Component& owner, std::string_view method, float delay);
    void invokeRepeating(Component& owner, std::string_view method, float delay, float interval);
    void cancelInvoke(Component& owner, std::string_view method);
    void cancelInvoke(Component& owner);
    bool isInvoking(const Component& owner, std::string_view method) const;
    bool isInvoking(const Component& owner) const;

    /// Starts a routine: its first pass runs now. Returns 0 (and logs) when the owner is not
    /// active; otherwise its id, even when it already ended in that first pass.
    RoutineId startRoutine(Component& owner, Routine routine, std::string name = {});
    RoutineId startRoutine(Component& owner, std::string_view method, const Value& arg = {});
    void stopRoutine(RoutineId id);
    void stopRoutines(Component& owner);
    void stopRoutines(Component& owner, std::string_view name);
    bool isRoutineRunning(RoutineId id) const;

    // ---- scenes ----
    void setSceneProvider(SceneProvider* provider) { sceneProvider_ = provider; }
    SceneProvider* sceneProvider() const { return sceneProvider_; }
    /// Loads now, replacing every loaded scene (front ends, before the first frame).
    bool loadSceneNow(std::string_view name);
    /// The same with a scene the caller already read and checked (through the provider), so
    /// that a front end that checks its start scene first does not read it twice.
    bool loadSceneNow(std::string_view name, std::unique_ptr<PreparedScene> prepared);
    /// Single load: read and checked now, activated in the next frame's activation phase.
    /// An unknown or broken scene logs an error and changes nothing.
    bool loadScene(std::string_view name);
    bool loadScene(int buildIndex);
    /// Asynchronous single load; never null. A failed load reports failed() and logs.
    std::shared_ptr<AsyncLoad> loadSceneAsync(std::string_view name);
    std::shared_ptr<AsyncLoad> loadSceneAsync(int buildIndex);
    /// Front ends that draw have asynchronous loads ready the scenes' assets (paint textures,
    /// synthesise sounds) on the loading thread; headless runs leave them for first use.
    void setWarmsAssets(bool warm) { warmsAssets_ = warm; }
    /// The scene new objects go to; its name is the active scene's name.
    Scene& activeScene() const { return *activeScene_; }
    /// Loaded scenes, the persistent one last.
    std::vector<Scene*> scenes() const;

    // ---- for loaders: building object trees without running hooks ----
    /// A new object with no hooks run. With `asTemplate` it becomes the root of a template
    /// tree that never runs and is not found by searches.
    GameObject& newObject(std::string name, Transform* parent, Scene* scene,
                          bool asTemplate = false);
    /// A new component with no hooks run.
    Component& newComponent(GameObject& object, const TypeInfo& type);
    /// Runs awake and onEnable of the trees in order (parents first) and queues starts.
    void bringToLife(std::span<GameObject* const> roots);

    /// Programmer error guard for typed look-ups of unregistered types.
    void assertRegistered(const TypeInfo* type, const char* cppName) const;

  private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    struct Invoke {
        Ref<Component> owner;
        std::string method;
        double due;
        double interval;  // < 0: once
        bool cancelled = false;
    };
    struct RunningRoutine {
        RoutineId id;
        Ref<Component> owner;
        Routine::Handle handle;
        std::shared_ptr<void> keepAlive;
        std::string name;
        long long dueFrame = 0;
        double dueTime = 0.0;
        RoutineId parent = 0;     ///< the routine waiting for this one to end, if any
        RoutineId waitingOn = 0;  ///< the child this one waits for, if any
        bool dead = false;
    };
    struct PendingLoad {
        std::string name;
        std::unique_ptr<PreparedScene> prepared;
    };

    // lifecycle
    void refreshActive(GameObject& object, bool parentActive);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void queueStart(Component& c);
    /// Enters a new component in the lists of the hooks its type overrides.
    void listHooks(Component& c);
    /// Leaves a null in its place in each list it is in.
    void unlistHooks(Component& c);
    void compactHookLists();
    void destroyNow(GameObject& object, bool detach = true);
    void destroyNow(Component& component);
    void freeTree(GameObject& object);
    void endOfFrame();
    GameObject* instantiateAt(const GameObject& original, Transform* parent,
                              const glm::vec3* position, const glm::quat* rotation);
    void runActivationHooks(GameObject& object);
    void markActive(GameObject& object, bool parentActive);

    // frame phases
    void activateScenes();
    void runFixedSteps();
    void runStarts();
    void runUpdates();
    void runLateUpdates();
    void runInvokes();
    void runRoutines();
    void resumeAt(std::size_t index);
    /// After a routine stepped: note what it waits for, start its child, or wake its parent.
    void afterStep(std::size_t index);
    /// Ends routine `index` and every routine started to wait inside it.
    void endRoutine(std::size_t index);

    // scenes
    bool replaceScenes(const std::string& name, PreparedScene& prepared);
    /// Reads and checks a scene for a single load; null (with an error line) when it fails.
    std::unique_ptr<PreparedScene> prepareScene(std::string_view name);
    /// The build list's name at that index; empty (with an error line) when there is none.
    std::optional<std::string> buildListName(int buildIndex);
    void unloadAll();
    Scene& makeScene(std::string name);
    void detachRoot(GameObject& root);

    TypeRegistry& types_;
    Time time_;
    Input input_;
    Log log_;
    Trace trace_;
    Preferences prefs_;
    Application app_;
    Resources resources_;
    Random random_;
    Cursor cursor_;
    Cursor tracedCursor_;  ///< the look the trace last reported (shown and free at first)
    std::vector<RuntimeModule*> modules_;
    mutable detail::Extensions extensions_;  // before the objects: freed after them
    glm::vec2 screen_{1080.0f, 1920.0f};
    double fixedAccumulator_ = 0.0;

    std::vector<std::unique_ptr<GameObject>> objects_;
    // Per hook (update, late update, fixed update), the components whose type overrides it,
    // in creation order. A component that goes leaves a null (walks by index stay valid);
    // lists with holes are compacted at the end of the frame.
    enum Hook : std::size_t { kUpdateHook, kLateUpdateHook, kFixedUpdateHook, kHookKinds };
    struct HookList {
        std::vector<Component*> items;
        bool holes = false;
    };
    HookList hookLists_[kHookKinds];
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<GameObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    struct LaterDestroy {
        Ref<Object> target;
        double due;
    };
    std::vector<LaterDestroy> laterDestroys_;
    std::vector<Invoke> invokes_;
    std::vector<RunningRoutine> routines_;
    RoutineId nextRoutine_ = 1;

    std::vector<std::unique_ptr<Scene>> scenes_;  // loaded, in order; persistent kept apart
    std::unique_ptr<Scene> persistent_;
    Scene* activeScene_ = nullptr;
    SceneProvider* sceneProvider_ = nullptr;
    std::vector<PendingLoad> singleLoads_;
    std::vector<std::shared_ptr<AsyncLoad>> asyncLoads_;
    bool tearingDown_ = false;
    bool warmsAssets_ = false;
};

}  // namespace eng
