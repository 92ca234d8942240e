/*
 * Gives each object a slot and takes it back, reusing freed indices under a new generation so that
 * older handles no longer match.
 */
#include "engine/core/Handle.h"

namespace eng::detail {

HandleTable& HandleTable::instance() {
    static auto* table = new HandleTable();  // intentionally leaked: see the header
    return *table;
}

Handle HandleTable::add(Object* object) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slots_[index].object = object;
    return {index, slots_[index].generation};
}

void HandleTable::remove(Handle handle) {
    // A null or stale handle stops here, so removing twice can't put one index into free_ twice.
    if (get(handle) == nullptr) return;
    Slot& slot = slots_[handle.index];
    slot.object = nullptr;
    ++slot.generation;
    if (slot.generation == 0) slot.generation = 1;  // wrapped: 0 never names a live object
    free_.push_back(handle.index);
}

}  // namespace eng::detail
