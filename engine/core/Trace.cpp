/*
 * Stamps events with the frame and time last given to setClock and passes them to the listeners in
 * the order they were added.
 */
#include "engine/core/Trace.h"

#include <cmath>

namespace eng {

int Trace::addListener(Listener listener) {
    listeners_.push_back({nextId_, std::move(listener)});
    return nextId_++;
}

void Trace::removeListener(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

void Trace::emit(std::string_view kind, nlohmann::json fields) {
    if (listeners_.empty()) return;
    nlohmann::json event = nlohmann::json::object();
    event["frame"] = frame_;
    // Microsecond rounding keeps traces readable and stable across runs.
    event["time"] = std::round(time_ * 1e6) / 1e6;
    event["kind"] = kind;
    if (fields.is_object()) {
        for (auto& [key, value] : fields.items()) event[key] = std::move(value);
    }
    // The index and the copied function stay valid if a listener adds or removes entries during
    // its call; one added then gets this event too.
    for (std::size_t i = 0; i < listeners_.size(); ++i) {
        auto listener = listeners_[i].listener;
        listener(event);
    }
}

}  // namespace eng
