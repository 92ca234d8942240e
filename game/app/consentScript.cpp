/*
 * Runs the consent flow as a chain of callbacks: update the consent information, load a form, show
 * it if consent is required, and load another after dismissal. Each step starts the next from its
 * answer, and an error, a missing kit or a status other than Required ends the chain.
 */
#include "game/app/consentScript.h"

#include <string>

#include "engine/core/Runtime.h"
#include "kits/Kits.h"

namespace game {

void consentScript::reflect(eng::Reflect<consentScript>& r) {
    r.method("LoadConsentForm", &consentScript::LoadConsentForm);
}

using kits::consent::ConsentForm;
using kits::consent::FormError;

// Looked up afresh at each step, so no backend pointer is held while an answer is pending.
kits::consent::ConsentBackend* consentScript::sdk() const {
    kits::Kits* k = kits::Kits::find(runtime());
    return k ? &k->consent() : nullptr;
}

// Lets each callback log and leave in one line; an empty optional means success.
bool consentScript::failed(const std::optional<FormError>& error) {
    if (!error) return false;
    log().error("Consent error " + std::to_string(error->code) + ": " + error->message);
    return true;
}

void consentScript::start() {
    kits::consent::ConsentBackend* s = sdk();
    if (!s) return;
    kits::consent::RequestParameters parameters;
    parameters.debug.geography = kits::consent::DebugGeography::EEA;
    parameters.tagForUnderAgeOfConsent = false;
    // Answers come frames later; the scene may have gone by then.
    eng::Ref<consentScript> self(this);
    s->requestConsentInfoUpdate(parameters, [self](std::optional<FormError> error) {
        if (consentScript* c = self.get()) c->OnConsentInfoUpdated(error);
    });
}

void consentScript::OnConsentInfoUpdated(std::optional<FormError> error) {
    if (failed(error)) return;
    kits::consent::ConsentBackend* s = sdk();
    // With no form available the chain stops quietly, without an error line.
    if (s && s->isConsentFormAvailable()) LoadConsentForm();
}

void consentScript::LoadConsentForm() {
    kits::consent::ConsentBackend* s = sdk();
    if (!s) return;
    // Captures a Ref, not this, because the script may be destroyed before the form arrives.
    eng::Ref<consentScript> self(this);
    s->loadForm([self](ConsentForm form, std::optional<FormError> error) {
        if (consentScript* c = self.get()) c->OnLoadConsentForm(form, error);
    });
}

void consentScript::OnLoadConsentForm(ConsentForm consentForm, std::optional<FormError> error) {
    if (failed(error)) return;
    // Kept before the status check, so consentForm() returns the loaded form even when it is not
    // shown.
    _consentForm = consentForm;
    kits::consent::ConsentBackend* s = sdk();
    // This test ends the load, show and dismiss loop once consent is no longer required.
    if (!s || s->consentStatus() != kits::consent::ConsentStatus::Required) return;
    eng::Ref<consentScript> self(this);
    s->showForm(_consentForm, [self](std::optional<FormError> dismissError) {
        if (consentScript* c = self.get()) c->OnShowForm(dismissError);
    });
}

void consentScript::OnShowForm(std::optional<FormError> error) {
    // An error on dismissal stops the loop, so no further form is loaded.
    if (failed(error)) return;
    // A fresh form comes back while consent is still required; any other status ends it.
    LoadConsentForm();
}

}  // namespace game
