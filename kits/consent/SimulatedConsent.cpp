/*
 * Plays a consent SDK as a chain of steps: an update settles the status and opens the way to
 * loading, a load hands out a numbered form, and a show consumes it. Results are queued through
 * post(), and each step leaves trace events. A form's id sits in unshown_ until showForm moves it
 * to showing_, and endShow clears that, settles the status and stores a final answer in the
 * preferences. A later update reads that answer back through keptAnswer. A load before a
 * successful update ends in an error.
 */
#include "kits/consent/SimulatedConsent.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>
#include <variant>

namespace kits::consent {

using nlohmann::json;

namespace {

std::optional<ConsentStep> stepNamed(const std::string& name) {
    if (name == "update") return ConsentStep::Update;
    if (name == "load") return ConsentStep::Load;
    if (name == "show") return ConsentStep::Show;
    return std::nullopt;
}

json errorField(const std::optional<FormError>& error) {
    if (!error) return nullptr;
    return {{"code", error->code}, {"message", error->message}};
}

}  // namespace

// ---------------------------------------------------------------- settings

eng::Result<SimulatedConsentSettings> SimulatedConsent::readSettings(const json& j) const {
    if (!j.is_object()) return eng::Error{"consent: settings must be an object"};
    // Keys are applied to a copy, so a bad key halfway through leaves the live settings alone, and
    // a key that is absent keeps its current value.
    SimulatedConsentSettings s = settings_;
    static constexpr const char* kStatuses =
        "\"unknown\", \"notRequired\", \"required\" or \"obtained\"";
    for (const auto& [key, value] : j.items()) {
        const std::string& name = key;  // some compilers cannot capture a binding
        const auto wrong = [&name](const std::string& want) {
            return eng::Error{"consent: setting \"" + name + "\" must be " + want};
        };
        if (key == "status") {
            // The type is tested first because get<std::string>() throws on a value that is not a
            // string; this way a number gets the same refusal as an unknown word.
            const auto status =
                value.is_string() ? statusNamed(value.get<std::string>()) : std::nullopt;
            if (!status) return wrong(kStatuses);
            s.status = *status;
        } else if (key == "statusAfterForm") {
            // Null is a real choice here, clearing the setting, whereas "status" refuses it.
            if (value.is_null()) {
                s.statusAfterForm.reset();
                continue;
            }
            const auto status =
                value.is_string() ? statusNamed(value.get<std::string>()) : std::nullopt;
            if (!status) return wrong(std::string(kStatuses) + " or null");
            s.statusAfterForm = *status;
        } else if (key == "formAvailable") {
            if (!value.is_boolean()) return wrong("true or false");
            s.formAvailable = value.get<bool>();
        } else if (key == "errorAt") {
            if (value.is_null()) {
                s.errorAt.reset();
                continue;
            }
            const auto step =
                value.is_string() ? stepNamed(value.get<std::string>()) : std::nullopt;
            if (!step) return wrong("\"update\", \"load\", \"show\" or null");
            s.errorAt = *step;
        } else {
            return eng::Error{"consent: unknown setting \"" + key + "\""};
        }
    }
    return s;
}

eng::Status SimulatedConsent::configure(const json& settings) {
    auto read = readSettings(settings);
    if (!read) return eng::Error{read.error()};
    apply(*read);
    return eng::okStatus();
}

// ---------------------------------------------------------------- requests

void SimulatedConsent::requestConsentInfoUpdate(const RequestParameters& parameters,
                                                UpdateCallback onDone) {
    trace({{"op", "update"},
           {"tagForUnderAgeOfConsent", parameters.tagForUnderAgeOfConsent},
           {"debugGeography", toString(parameters.debug.geography)},
           {"testDeviceIds", parameters.debug.testDeviceIds}});
    // The settings are read when the queued callback runs, so a configure() made after the request
    // still decides its outcome. A failed update leaves updated_ and status_ as they were, so a
    // form found by an earlier update stays available.
    post([this, onDone = std::move(onDone)] {
        std::optional<FormError> error;
        if (failsAt(ConsentStep::Update)) {
            error = FormError{kUpdateFailed, "consent information update failed"};
        } else {
            // As on a phone, the answer settles when the callback comes, not at the request.
            updated_ = true;
            status_ = settings_.status;
            // A player who has answered the form already is not asked again, in this run or a
            // later one on the same preferences.
            if (status_ == ConsentStatus::Required) {
                if (const auto kept = keptAnswer()) status_ = *kept;
            }
        }
        trace({{"op", "updated"}, {"status", toString(status_)}, {"error", errorField(error)}});
        if (onDone) onDone(error);
    });
}

bool SimulatedConsent::isConsentFormAvailable() {
    // The setting is read live: once an update has succeeded, switching formAvailable changes this
    // answer without another update.
    const bool available = updated_ && settings_.formAvailable;
    trace({{"op", "formAvailableQuery"}, {"result", available}});
    return available;
}

ConsentStatus SimulatedConsent::consentStatus() {
    trace({{"op", "statusQuery"}, {"result", toString(status_)}});
    return status_;
}

void SimulatedConsent::loadForm(LoadCallback onLoaded) {
    trace({{"op", "loadForm"}});
    post([this, onLoaded = std::move(onLoaded)] {
        ConsentForm form;
        std::optional<FormError> error;
        // The configured failure is tested first, so it gives code 2 even when no form is
        // available, which alone would give 4. The status is not consulted: a form loads even when
        // none is required.
        if (failsAt(ConsentStep::Load)) {
            error = FormError{kLoadFailed, "consent form could not be loaded"};
        } else if (!updated_ || !settings_.formAvailable) {
            error = FormError{kNoFormAvailable, "no consent form is available"};
        } else {
            // Ids count up from 1, which leaves 0 to mean no form.
            form.id = nextForm_++;
            unshown_.insert(form.id);
        }
        trace({{"op", "loaded"},
               {"form", form.valid() ? json(form.id) : json(nullptr)},
               {"error", errorField(error)}});
        if (onLoaded) onLoaded(form, error);
    });
}

void SimulatedConsent::showForm(ConsentForm form, DismissCallback onDismissed) {
    trace({{"op", "showForm"}, {"form", form.valid() ? json(form.id) : json(nullptr)}});
    std::optional<FormError> error;
    // Unlike a load, a show is judged at the call and only its report waits. The order picks the
    // code: with form 1 up, showing form 1 again gives 6 (another is showing), not 5.
    if (failsAt(ConsentStep::Show)) {
        error = FormError{kShowFailed, "consent form could not be shown"};
    } else if (showing_.valid()) {
        error = FormError{kFormShowing, "another consent form is showing"};
    } else if (!unshown_.contains(form.id)) {
        error = FormError{kFormNotLoaded, "consent form was not loaded or was shown before"};
    }
    if (error) {
        // A refused show uses the form up as well. If form 2 is refused because form 1 is showing,
        // a second try with form 2 after form 1 closes gets code 5, and a new form must be loaded.
        unshown_.erase(form.id);
        post([this, form, error, onDismissed = std::move(onDismissed)] {
            trace({{"op", "dismissed"},
                   {"form", form.valid() ? json(form.id) : json(nullptr)},
                   {"status", toString(status_)},
                   {"error", errorField(error)}});
            if (onDismissed) onDismissed(error);
        });
        return;
    }
    unshown_.erase(form.id);
    // Set at the call rather than next frame, so a second showForm in the same frame is already
    // refused.
    showing_ = form;
    onDismissed_ = std::move(onDismissed);
    if (!interactive_) {
        post([this, form] {
            // The form may be gone by now: if dismiss() closed form 1 and form 2 was shown since,
            // the close queued for form 1 must not take form 2 down.
            if (showing_.id == form.id) endShow(false);
        });
    }
}

std::optional<ConsentStatus> SimulatedConsent::keptAnswer() const {
    const auto stored = runtime().prefs().get(kAnswerKey);
    if (!stored) return std::nullopt;
    // A preference of another type gives a null pointer here and falls through to the error below;
    // a missing one returned silently above.
    const std::string* name = std::get_if<std::string>(&*stored);
    const auto status = name ? statusNamed(*name) : std::nullopt;
    if (status == ConsentStatus::Obtained || status == ConsentStatus::NotRequired) return status;
    // Left in place (the next answer replaces it); the player is asked again meanwhile.
    runtime().log().error("consent: the answer kept under \"" + std::string(kAnswerKey) +
                          "\" is not \"obtained\" or \"notRequired\"; the form is asked again");
    return std::nullopt;
}

void SimulatedConsent::endShow(bool later) {
    // The form and, further down, its callback are taken out of the members before the callback
    // runs, so that the callback can itself call showForm without being refused or having its new
    // callback wiped.
    const ConsentForm form = std::exchange(showing_, {});
    // With no statusAfterForm a "required" status stays, so nothing is stored and the next update
    // can ask for a form again.
    if (settings_.statusAfterForm) status_ = *settings_.statusAfterForm;
    // Only an answer that settles the question is kept; a form left "required" asks again.
    if (status_ == ConsentStatus::Obtained || status_ == ConsentStatus::NotRequired) {
        runtime().prefs().setString(kAnswerKey, toString(status_));
    }
    trace({{"op", "dismissed"},
           {"form", form.id},
           {"status", toString(status_)},
           {"error", nullptr}});
    DismissCallback done = std::exchange(onDismissed_, {});
    if (!done) return;
    // The queued close already runs in the callback phase and calls straight through; dismiss()
    // can come from elsewhere, so its callback is put off a frame, though the trace event is
    // written at once.
    if (later) {
        post([done = std::move(done)] { done(std::nullopt); });
    } else {
        done(std::nullopt);
    }
}

bool SimulatedConsent::dismiss() {
    if (!showing_.valid()) return false;
    endShow(true);
    return true;
}

}  // namespace kits::consent
