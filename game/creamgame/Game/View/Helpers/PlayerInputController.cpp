/*
 * Passes listeners on to the cream buttons and switches the buttons with the level events.
 * Overloads without a flavour subscribe to each button in the list, while those with one go
 * through first() and reach a single button at most. Subscriptions live on the buttons and nothing
 * is remembered here, so a button added to the list later does not get the earlier ones.
 */
#include "game/creamgame/Game/View/Helpers/PlayerInputController.h"

#include "game/creamgame/Game/LevelSystem/Events/LevelEvents.h"
#include "game/creamgame/Helpers/CreamButton.h"

namespace Game::View::Helpers {

using LevelSystem::Events::LevelEvents;
using LevelSystem::Events::LevelEventType;

void PlayerInputController::reflect(eng::Reflect<PlayerInputController>& r) {
    r.field("_creamButtons", &PlayerInputController::_creamButtons);
}

void PlayerInputController::Initialize() {
    // Passing *this as owner ties the subscription to this component, which keeps the captured
    // `this` from being called after it is gone.
    LevelEvents::SubscribeEvent(LevelEventType::ON_STARTED, *this,
                                [this] { ChangeButtonStatus(true); });
    LevelEvents::SubscribeEvent(LevelEventType::ON_FINISHED, *this,
                                [this] { ChangeButtonStatus(false); });
}

void PlayerInputController::ChangeButtonStatus(bool status) {
    for (const auto& b : _creamButtons) {
        // Only the flag changes. A button held at that moment keeps its _isHolding, so it stops
        // pouring when made inactive and resumes if made active while still held.
        if (b) b->IsActive = status;
    }
}

::Helpers::CreamButton* PlayerInputController::first(Flavour creamType) const {
    for (const auto& b : _creamButtons) {
        if (b && b->CreamType == creamType) return b.get();
    }
    return nullptr;
}

void PlayerInputController::SubscribeHoldingEvent(eng::Object& owner, Action action) {
    for (const auto& b : _creamButtons) {
        // The action is copied for each button; moving it would leave nothing dependable for the
        // buttons after the first.
        if (b) b->OnButtonHolding.subscribe(owner, action);
    }
}

void PlayerInputController::SubscribeHoldingEvent(Flavour creamType, eng::Object& owner,
                                                  Action action) {
    // A flavour that no button carries is dropped without a message.
    if (auto* b = first(creamType)) b->OnButtonHolding.subscribe(owner, std::move(action));
}

void PlayerInputController::SubscribeReleasingEvent(eng::Object& owner, Action action) {
    for (const auto& b : _creamButtons) {
        if (b) b->OnButtonReleased.subscribe(owner, action);
    }
}

void PlayerInputController::SubscribeReleasingEvent(Flavour creamType, eng::Object& owner,
                                                    Action action) {
    if (auto* b = first(creamType)) b->OnButtonReleased.subscribe(owner, std::move(action));
}

}  // namespace Game::View::Helpers
