// Scenes: a named set of root objects. Loaded from files through a SceneProvider (the data
// layer implements it), by name or build index, single or asynchronously with held activation.
#pragma once

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace eng {

class GameObject;
class Runtime;

class Scene {
  public:
    const std::string& name() const { return name_; }
    /// Index in the build list, or -1 when the list does not name it.
    int buildIndex() const { return buildIndex_; }
    const std::vector<GameObject*>& rootObjects() const { return roots_; }
    /// True for the scene that holds the objects marked to survive loads.
    bool isPersistent() const { return persistent_; }

  private:
    friend class Runtime;
    friend class Transform;
    std::string name_;
    int buildIndex_ = -1;
    bool persistent_ = false;
    bool loaded_ = false;  ///< made from a file, not the placeholder a runtime starts with
    std::vector<GameObject*> roots_;
};

/// A scene file parsed and checked, ready to be turned into objects without further errors.
class PreparedScene {
  public:
    virtual ~PreparedScene() = default;
    /// Creates every object of the scene into `scene`, fields and references set, without
    /// running any hook; returns the roots in file order.
    virtual std::vector<GameObject*> build(Runtime& runtime, Scene& scene) = 0;
    /// Readies the scene's assets ahead of their first use (see Asset::warm); any thread.
    virtual void warmAssets() const {}
};

/// Where scenes come from; the data layer reads them from assets/scenes.
class SceneProvider {
  public:
    virtual ~SceneProvider() = default;
    virtual int buildIndexOf(std::string_view name) const = 0;
    virtual std::optional<std::string> nameAt(int buildIndex) const = 0;
    virtual bool exists(std::string_view name) const = 0;
    /// Reads the scene's file. Called on a loading thread for asynchronous loads: touches
    /// nothing but the file system.
    virtual Result<std::string> read(std::string_view name) const = 0;
    /// Parses and checks the text. Called on the main thread for single loads and on a loading
    /// thread for asynchronous ones, so it must be safe beside the main thread's use of the
    /// provider; it touches no runtime.
    virtual Result<std::unique_ptr<PreparedScene>> prepare(std::string_view name,
                                                           const std::string& text) = 0;
};

/// The handle of an asynchronous load, shared with the script that asked for it.
class AsyncLoad {
  public:
    /// While false, a finished load waits; set true to let it activate in a later frame.
    bool allowSceneActivation = true;
    /// 0 while reading and checking, 0.9 when ready and held, 1 when activated (or failed).
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    const std::string& sceneName() const { return name_; }

  private:
    friend class Runtime;
    std::string name_;
    float progress_ = 0.0f;
    bool done_ = false;
    bool failed_ = false;
    std::future<Result<std::unique_ptr<PreparedScene>>> work_;  ///< read and prepared
    std::optional<Result<std::unique_ptr<PreparedScene>>> prepared_;
};

}  // namespace eng
