#include "game/creamgame/Game/LevelSystem/Events/LevelEvents.h"

namespace Game::LevelSystem::Events {

void LevelEvent::Subscribe(eng::Object& owner, std::function<void()> action) {
    // Nothing raises these events in play, so a scene's dead subscriptions would pile up with
    // every reload: clear them out as new ones come.
    _levelAction.prune();
    _levelAction.subscribe(owner, std::move(action));
}

std::vector<LevelEvent>& LevelEvents::_levelEvents() {
    static std::vector<LevelEvent> events{LevelEvent(LevelEventType::ON_STARTED),
                                          LevelEvent(LevelEventType::ON_FINISHED)};
    return events;
}

LevelEvent* LevelEvents::find(LevelEventType type) {
    for (LevelEvent& e : _levelEvents()) {
        if (e.LevelEventType == type) return &e;
    }
    return nullptr;
}

void LevelEvents::SubscribeEvent(LevelEventType type, eng::Object& owner,
                                 std::function<void()> action) {
    if (LevelEvent* e = find(type)) e->Subscribe(owner, std::move(action));
}

void LevelEvents::InvokeEvent(LevelEventType type) {
    if (LevelEvent* e = find(type)) e->Invoke();
}

}  // namespace Game::LevelSystem::Events
