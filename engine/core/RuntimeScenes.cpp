// Scene loading: single loads activate in the next frame, asynchronous ones once allowed.
#include <chrono>

#include "engine/core/Runtime.h"
#include "engine/core/Text.h"

namespace eng {

Scene& Runtime::makeScene(std::string name) {
    auto scene = std::make_unique<Scene>();
    scene->buildIndex_ = sceneProvider_ ? sceneProvider_->buildIndexOf(name) : -1;
    scene->name_ = std::move(name);
    scenes_.push_back(std::move(scene));
    return *scenes_.back();
}

void Runtime::unloadAll() {
    // Unload hooks may create objects; they go with the scene too.
    for (auto& scene : scenes_) {
        if (scene->loaded_) trace_.emit("scene", {{"event", "unload"}, {"name", scene->name_}});
        while (!scene->roots_.empty()) {
            auto roots = std::exchange(scene->roots_, {});
            for (GameObject* root : roots) {
                root->scene_ = nullptr;
                destroyNow(*root, false);
            }
        }
    }
    scenes_.clear();
    // Nothing that died may still be queued to start.
    std::erase_if(startQueue_, [](const Ref<Component>& r) { return !r; });
}

bool Runtime::replaceScenes(const std::string& name, PreparedScene& prepared) {
    unloadAll();
    // After the old scene's last hooks, before the new one's first: a scene that wants the
    // cursor hidden or locked says so itself.
    cursor_ = Cursor{};
    Scene& scene = makeScene(name);
    scene.loaded_ = true;
    activeScene_ = &scene;
    std::vector<GameObject*> roots = prepared.build(*this, scene);
    trace_.emit("scene", {{"event", "activate"}, {"name", name}});
    log_.info("Scene \"" + printable(name) + "\" activated");
    bringToLife(roots);
    return true;
}

std::unique_ptr<PreparedScene> Runtime::prepareScene(std::string_view name) {
    if (!sceneProvider_) {
        log_.error("No scene provider: cannot load \"" + std::string(name) + "\"");
        return nullptr;
    }
    auto text = sceneProvider_->read(name);
    if (!text) {
        log_.error("Scene \"" + printable(name) + "\" couldn't be loaded: " + text.error());
        return nullptr;
    }
    auto prepared = sceneProvider_->prepare(name, text.value());
    if (!prepared) {
        log_.error("Scene \"" + printable(name) + "\" couldn't be loaded: " + prepared.error());
        return nullptr;
    }
    trace_.emit("scene", {{"event", "load"}, {"name", name}, {"mode", "single"}});
    return std::move(prepared.value());
}

std::optional<std::string> Runtime::buildListName(int buildIndex) {
    auto name = sceneProvider_ ? sceneProvider_->nameAt(buildIndex) : std::nullopt;
    if (!name) {
        log_.error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded: it is not in the build list");
    }
    return name;
}

bool Runtime::loadSceneNow(std::string_view name) {
    auto prepared = prepareScene(name);
    return prepared && replaceScenes(std::string(name), *prepared);
}

bool Runtime::loadSceneNow(std::string_view name, std::unique_ptr<PreparedScene> prepared) {
    if (!prepared) return false;
    trace_.emit("scene", {{"event", "load"}, {"name", name}, {"mode", "single"}});
    return replaceScenes(std::string(name), *prepared);
}

bool Runtime::loadScene(std::string_view name) {
    auto prepared = prepareScene(name);
    if (!prepared) return false;
    singleLoads_.push_back({std::string(name), std::move(prepared)});
    return true;
}

bool Runtime::loadScene(int buildIndex) {
    auto name = buildListName(buildIndex);
    return name && loadScene(*name);
}

std::shared_ptr<AsyncLoad> Runtime::loadSceneAsync(std::string_view name) {
    auto load = std::make_shared<AsyncLoad>();
    load->name_ = std::string(name);
    if (!sceneProvider_ || !sceneProvider_->exists(name)) {
        log_.error("Scene \"" + printable(name) +
                   "\" couldn't be loaded: there is no scene of that name");
        load->done_ = load->failed_ = true;
        load->progress_ = 1.0f;
        return load;
    }
    // The loading thread reads, checks and readies the scene; activation on the main thread
    // only builds the objects and runs their hooks.
    SceneProvider* provider = sceneProvider_;
    auto work = [provider, n = std::string(name), warm = warmsAssets_]() {
        auto text = provider->read(n);
        if (!text) return Result<std::unique_ptr<PreparedScene>>(Error{text.error()});
        auto prepared = provider->prepare(n, text.value());
        if (prepared && warm) prepared.value()->warmAssets();
        return prepared;
    };
#ifdef __EMSCRIPTEN__
    // A web page has no threads unless every host serves special headers, and a loading thread
    // that never starts would hang the load silently: read and prepare here instead.
    std::promise<Result<std::unique_ptr<PreparedScene>>> ready;
    ready.set_value(work());
    load->work_ = ready.get_future();
#else
    load->work_ = std::async(std::launch::async, std::move(work));
#endif
    trace_.emit("scene", {{"event", "load"}, {"name", name}, {"mode", "async"}});
    asyncLoads_.push_back(load);
    return load;
}

std::shared_ptr<AsyncLoad> Runtime::loadSceneAsync(int buildIndex) {
    auto name = buildListName(buildIndex);
    if (name) return loadSceneAsync(*name);
    auto load = std::make_shared<AsyncLoad>();
    load->done_ = load->failed_ = true;
    load->progress_ = 1.0f;
    return load;
}

void Runtime::activateScenes() {
    auto singles = std::exchange(singleLoads_, {});
    for (auto& load : singles) replaceScenes(load.name, *load.prepared);

    for (std::size_t i = 0; i < asyncLoads_.size();) {
        AsyncLoad& load = *asyncLoads_[i];
        if (!load.prepared_) {
            // A held load is polled; an allowed one is waited for, so that activation always
            // falls in the first frame after it was allowed, however slow the disk.
            const bool ready =
                load.work_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
            if (!ready && !load.allowSceneActivation) {
                ++i;
                continue;
            }
            load.prepared_.emplace(load.work_.get());
        }
        auto fail = [&](const std::string& why) {
            log_.error("Scene \"" + printable(load.name_) + "\" couldn't be loaded: " + why);
            load.done_ = load.failed_ = true;
            load.progress_ = 1.0f;
            asyncLoads_.erase(asyncLoads_.begin() + static_cast<std::ptrdiff_t>(i));
        };
        if (!load.prepared_->ok()) {
            fail(load.prepared_->error());
            continue;
        }
        load.progress_ = 0.9f;
        if (!load.allowSceneActivation) {
            ++i;
            continue;
        }
        auto keep = asyncLoads_[i];
        asyncLoads_.erase(asyncLoads_.begin() + static_cast<std::ptrdiff_t>(i));
        std::unique_ptr<PreparedScene> prepared = std::move(keep->prepared_->value());
        keep->prepared_.reset();
        replaceScenes(keep->name_, *prepared);
        keep->done_ = true;
        keep->progress_ = 1.0f;
    }
}

}  // namespace eng
