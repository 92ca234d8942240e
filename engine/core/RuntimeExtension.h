// Per-runtime state that a family of components or a module keeps beside the runtime (the lists
// of enabled renderers, shared primitive meshes): made on first use, freed with the runtime
// after its objects, so nothing of the kind needs global state.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace eng {

class Runtime;

/// Base of everything kept through Runtime::extension<T>(); T needs a default constructor.
class RuntimeExtension {
  public:
    virtual ~RuntimeExtension() = default;
    /// Phase 6, after the tweens and before late update, in the order the extensions were
    /// made: where poses that play on their own (animation clips) are written, so that late
    /// update sees this frame's pose.
    virtual void beforeLateUpdate(Runtime& /*runtime*/) {}
};

namespace detail {

/// The runtime's extensions by type; a handful at most, so a short list beats a map.
class Extensions {
  public:
    template <class T>
    T& get() {
        static_assert(std::is_base_of_v<RuntimeExtension, T>);
        const std::type_index key(typeid(T));
        for (auto& [k, e] : items_) {
            if (k == key) return static_cast<T&>(*e);
        }
        items_.emplace_back(key, std::make_unique<T>());
        return static_cast<T&>(*items_.back().second);
    }

    /// By index: a pass may make another extension, which then takes its turn the same frame.
    void beforeLateUpdate(Runtime& runtime) {
        for (std::size_t i = 0; i < items_.size(); ++i) items_[i].second->beforeLateUpdate(runtime);
    }

  private:
    std::vector<std::pair<std::type_index, std::unique_ptr<RuntimeExtension>>> items_;
};

}  // namespace detail
}  // namespace eng
