// The enabled components of one type in a runtime, kept as they are enabled and disabled, so a
// frame that wants every renderer, light or canvas reads a list instead of walking the tree.
#pragma once

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Runtime.h"

namespace eng {

/// Components of type T that are enabled on objects active in the hierarchy, in the order they
/// were enabled. A component joins in its onEnable and leaves in its onDisable (which the
/// runtime calls before freeing it), so the pointers are always live.
///
/// Joining and leaving cost the same with ten thousand members as with ten: a spawn or a pool
/// of a thousand pieces enables and disables a thousand renderers in one frame. A leave leaves
/// a hole that the next read of items() closes, keeping the order.
template <class T>
class EnabledList final : public RuntimeExtension {
  public:
    /// The runtime's list of T, made empty on first use.
    static EnabledList& of(const Runtime& runtime) { return runtime.extension<EnabledList<T>>(); }

    /// Valid until the next add or remove.
    const std::vector<T*>& items() const {
        if (holes_ > 0) compact();
        return items_;
    }
    void add(T& c) {
        if (!at_.try_emplace(&c, items_.size()).second) return;
        items_.push_back(&c);
    }
    void remove(T& c) {
        auto it = at_.find(&c);
        if (it == at_.end()) return;
        items_[it->second] = nullptr;
        at_.erase(it);
        ++holes_;
    }

  private:
    void compact() const {
        std::size_t kept = 0;
        for (T* c : items_) {
            if (!c) continue;
            at_[c] = kept;
            items_[kept++] = c;
        }
        items_.resize(kept);
        holes_ = 0;
    }

    // Mutable: closing the holes on a read changes no member's place in the order.
    mutable std::vector<T*> items_;
    mutable std::unordered_map<const T*, std::size_t> at_;
    mutable std::size_t holes_ = 0;
};

/// True when `a` comes before `b` in search order: scenes in load order (the persistent one
/// last), then depth first with parents before children; components of one object in their
/// order on it.
bool comesBefore(const Component& a, const Component& b);

/// Sorts components into search order (see comesBefore), stably.
namespace detail {
/// The indices of `items` in tree order (stable for equals).
std::vector<std::size_t> treeOrder(const std::vector<const Component*>& items);
}  // namespace detail

template <class T>
void sortInTreeOrder(std::vector<T*>& items) {
    const std::vector<const Component*> components(items.begin(), items.end());
    const std::vector<std::size_t> order = detail::treeOrder(components);
    std::vector<T*> sorted;
    sorted.reserve(items.size());
    for (const std::size_t i : order) sorted.push_back(items[i]);
    items = std::move(sorted);
}

}  // namespace eng
