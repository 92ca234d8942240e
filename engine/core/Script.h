// Script: the base of the game's behaviours. Adds the engine services a script reaches for
// (calls by name, routines, messages, time, input, log) as short members.
#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace eng {

class Script : public Component {
  public:
    /// Calls the reflected method `method` of this script after `delay` seconds of game time.
    void invoke(std::string_view method, float delay) { runtime().invoke(*this, method, delay); }
    /// First call after `delay`, then every `interval` seconds, until cancelled.
    void invokeRepeating(std::string_view method, float delay, float interval) {
        runtime().invokeRepeating(*this, method, delay, interval);
    }
    /// Cancels every pending call of that name on this script.
    void cancelInvoke(std::string_view method) { runtime().cancelInvoke(*this, method); }
    void cancelInvoke() { runtime().cancelInvoke(*this); }
    bool isInvoking(std::string_view method) const { return runtime().isInvoking(*this, method); }
    bool isInvoking() const { return runtime().isInvoking(*this); }

    /// Starts a routine; its first pass runs before this returns.
    RoutineId startCoroutine(Routine routine) {
        return runtime().startRoutine(*this, std::move(routine));
    }
    /// Starts the reflected routine of that name.
    RoutineId startCoroutine(std::string_view name, const Value& arg = {}) {
        return runtime().startRoutine(*this, name, arg);
    }
    void stopCoroutine(RoutineId id) { runtime().stopRoutine(id); }
    void stopCoroutine(std::string_view name) { runtime().stopRoutines(*this, name); }
    void stopAllCoroutines() { runtime().stopRoutines(*this); }

    /// Calls `method` on every component of this object that has it.
    void sendMessage(std::string_view method, const Value& arg = {}) {
        runtime().sendMessage(gameObject(), method, arg);
    }

    const Time& time() const { return runtime().time(); }
    Random& random() const { return runtime().random(); }
    Input& input() const { return runtime().input(); }
    Log& log() const { return runtime().log(); }

    template <class T>
    T* getComponent() const {
        return gameObject().getComponent<T>();
    }
    const std::string& name() const { return gameObject().name(); }
    const std::string& tag() const { return gameObject().tag(); }
};

}  // namespace eng
