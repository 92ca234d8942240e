// The trace: structured events of a run (log lines, scene loads, preference writes, URL
// openings, kit requests) for the headless runner and tests. Cheap when nobody listens.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

namespace eng {

class Trace {
  public:
    using Listener = std::function<void(const nlohmann::json& event)>;

    /// Adds a listener for every later event; returns an id for removeListener.
    int addListener(Listener listener);
    void removeListener(int id);
    bool hasListeners() const { return !listeners_.empty(); }

    /// Stamps the event with the current frame and time and hands it to the listeners:
    /// {"frame": N, "time": T, "kind": kind, ...fields}.
    void emit(std::string_view kind, nlohmann::json fields = nlohmann::json::object());

    /// Set by the runtime each frame so events carry where they happened.
    void setClock(long long frame, double time) {
        frame_ = frame;
        time_ = time;
    }

  private:
    struct Entry {
        int id;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
    long long frame_ = 0;
    double time_ = 0.0;
};

}  // namespace eng
