// What the game asks of a consent-form SDK. A back end implements:
//   requestConsentInfoUpdate, isConsentFormAvailable, consentStatus, loadForm, showForm.
// Callbacks always arrive on the main thread, in a later frame than the request.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kits::consent {

/// Where the SDK should pretend the device is, for testing the form outside the EEA.
enum class DebugGeography { Disabled, EEA, NotEEA };

/// Debug settings of an update request.
struct DebugSettings {
    DebugGeography geography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceIds = {};  ///< devices that get the debug behaviour
};

/// What an update request carries.
struct RequestParameters {
    bool tagForUnderAgeOfConsent = false;  ///< the player is under the age of consent
    DebugSettings debug;
};

/// Why a step failed; the message is meant for the log.
struct FormError {
    int code = 0;
    std::string message;
};

/// Whether a form must be shown; Unknown until an update has succeeded.
enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

/// A loaded form, shown at most once; a default-made form is no form at all.
struct ConsentForm {
    std::uint64_t id = 0;
    bool valid() const { return id != 0; }
};

/// "disabled", "eea" or "notEea".
std::string_view toString(DebugGeography geography);
/// "unknown", "notRequired", "required" or "obtained".
std::string_view toString(ConsentStatus status);
/// The status named as toString spells it, or null.
std::optional<ConsentStatus> statusNamed(std::string_view name);

/// Gets no error when the update succeeded.
using UpdateCallback = std::function<void(std::optional<FormError> error)>;
/// Gets a valid form and no error, or an invalid form and the error.
using LoadCallback = std::function<void(ConsentForm form, std::optional<FormError> error)>;
/// Runs when the form has been dismissed, or with the error that kept it from showing.
using DismissCallback = std::function<void(std::optional<FormError> error)>;

/// The consent SDK as the game sees it. The SDK keeps the player's answer itself.
class ConsentBackend {
  public:
    virtual ~ConsentBackend() = default;

    /// Asks whether this player needs a form; status and form availability follow from it.
    virtual void requestConsentInfoUpdate(const RequestParameters& parameters,
                                          UpdateCallback onDone) = 0;
    /// Whether a form can be loaded (false until an update has succeeded).
    virtual bool isConsentFormAvailable() = 0;
    virtual ConsentStatus consentStatus() = 0;
    /// Loads a fresh form.
    virtual void loadForm(LoadCallback onLoaded) = 0;
    /// Shows `form`, which loadForm gave and which has not been shown yet.
    virtual void showForm(ConsentForm form, DismissCallback onDismissed) = 0;
};

}  // namespace kits::consent
