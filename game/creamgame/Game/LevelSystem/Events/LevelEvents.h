// The level event bus: two events (started, finished) that live for the whole run. A
// subscription belongs to the object that made it and is dropped with it, so a scene that has
// been unloaded is never called back.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"

namespace Game::LevelSystem::Events {

enum class LevelEventType { ON_STARTED = 0, ON_FINISHED = 1 };

class LevelEvent {
  public:
    explicit LevelEvent(Events::LevelEventType type) : LevelEventType(type) {}
    /// Adds `action` for as long as `owner` exists.
    void Subscribe(eng::Object& owner, std::function<void()> action);
    void Invoke() { _levelAction.invoke(); }
    std::size_t subscribers() const { return _levelAction.count(); }

    Events::LevelEventType LevelEventType;

  private:
    eng::Event<> _levelAction;
};

class LevelEvents {
  public:
    /// Subscribes to the first event of `type`; an unknown type does nothing.
    static void SubscribeEvent(LevelEventType type, eng::Object& owner,
                               std::function<void()> action);
    /// Calls the subscribers of the first event of `type`, in subscription order.
    static void InvokeEvent(LevelEventType type);
    /// Built on first use: ON_STARTED, then ON_FINISHED.
    static std::vector<LevelEvent>& _levelEvents();

  private:
    static LevelEvent* find(LevelEventType type);
};

}  // namespace Game::LevelSystem::Events
