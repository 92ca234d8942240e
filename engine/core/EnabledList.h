// The enabled components of one type in a runtime, kept as they are enabled and disabled, so a
// frame that wants every renderer, light or canvas reads a list instead of walking the tree.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/Runtime.h"

namespace eng {

/// Components of type T that are enabled on objects active in the hierarchy, in the order they
/// were enabled. A component joins in its onEnable and leaves in its onDisable (which the
/// runtime calls before freeing it), so the pointers are always live.
template <class T>
class EnabledList final : public RuntimeExtension {
  public:
    /// The runtime's list of T, made empty on first use.
    static EnabledList& of(const Runtime& runtime) { return runtime.extension<EnabledList<T>>(); }

    const std::vector<T*>& items() const { return items_; }
    void add(T& c) {
        if (std::find(items_.begin(), items_.end(), &c) == items_.end()) items_.push_back(&c);
    }
    void remove(T& c) { std::erase(items_, &c); }

  private:
    std::vector<T*> items_;
};

/// True when `a` comes before `b` in search order: scenes in load order (the persistent one
/// last), then depth first with parents before children; components of one object in their
/// order on it.
bool comesBefore(const Component& a, const Component& b);

/// Sorts components into search order (see comesBefore), stably.
template <class T>
void sortInTreeOrder(std::vector<T*>& items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const T* a, const T* b) { return comesBefore(*a, *b); });
}

}  // namespace eng
