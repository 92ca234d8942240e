/*
 * Turns pressing and releasing a button into poured cream and sound. A press marks the button as
 * held, sets the blend mesh's material and starts the sound; while it is held and active, each
 * update() notifies the holding listeners and asks the movement controller for cream. A release
 * ends the hold, notifies its own listeners and stops the sound. The flavour poured follows from
 * countIt, the number of releases so far, not from the button's CreamType.
 */
#include "game/creamgame/Helpers/CreamButton.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "game/creamgame/Game/CreamMachineSystem/Controllers/CreamMachineCreamController.h"
#include "game/creamgame/Game/CreamMachineSystem/Controllers/CreamMachineMovementController.h"

namespace Helpers {

void CreamButton::reflect(eng::Reflect<CreamButton>& r) {
    r.field("CreamType", &CreamButton::CreamType)
        .field("creamMachineMovementController", &CreamButton::creamMachineMovementController)
        .field("cc", &CreamButton::cc)
        .field("IsActive", &CreamButton::IsActive)
        .field("buttons", &CreamButton::buttons)
        .field("_isHolding", &CreamButton::_isHolding)
        .field("countIt", &CreamButton::countIt)
        .method("OnPointerClicked", &CreamButton::OnPointerClicked)
        .method("OnPointerReleased", &CreamButton::OnPointerReleased);
}

CreamButton::Flavour CreamButton::flavourAfter(int releases) {
    // The first pour, with no release yet, is banana, the second blueberry, and the third and
    // later ones strawberry.
    return releases <= 0   ? Flavour::BANANA
           : releases == 1 ? Flavour::BLUEBERRY
                           : Flavour::STRAWBERRY;
}

eng::AudioSource* CreamButton::sound() {
    eng::GameObject* fx = runtime().find("SoundFx");
    eng::AudioSource* source = fx ? fx->getComponent<eng::AudioSource>() : nullptr;
    // The lookup is repeated on each press and release, so the flag keeps a missing sound to one
    // error line per button.
    if (!source && !toldNoSound_) {
        toldNoSound_ = true;
        log().error(gameObject().path() +
                    ": CreamButton finds no \"SoundFx\" with an AudioSource; it pours silently");
    }
    return source;
}

void CreamButton::OnPointerClicked(std::shared_ptr<eng::Material> m) {
    _isHolding = true;
    if (cc && cc->blend) {
        // A null material leaves the mesh with the one it has and is not reported.
        if (m) cc->blend->setSharedMaterial(std::move(m));
    } else if (!toldNoCream_) {
        toldNoCream_ = true;
        log().error(gameObject().path() +
                    ": CreamButton has no cream controller (cc) with a "
                    "blend mesh to show its cream on");
    }
    if (eng::AudioSource* s = sound()) s->play();
}

void CreamButton::OnPointerReleased() {
    // Counted before the listeners run, so a listener reading countIt already sees the value that
    // chooses the next pour's flavour.
    ++countIt;
    _isHolding = false;
    OnButtonReleased.invoke();
    if (eng::AudioSource* s = sound()) s->stop();
}

void CreamButton::update() {
    // IsActive is tested here and not on press, so a press on an inactive button still counts as
    // held and pours once the button becomes active.
    if (!IsActive || !_isHolding) return;
    OnButtonHolding.invoke();
    if (creamMachineMovementController) {
        creamMachineMovementController->GenerateCream(flavourAfter(countIt));
    }
}

}  // namespace Helpers
