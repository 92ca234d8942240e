// consentScript: asks the consent kit whether this player must see the consent form, and
// shows it again after each dismissal for as long as consent is still required.
#pragma once

#include <optional>

#include "engine/core/Reflect.h"
#include "engine/core/Script.h"
#include "kits/consent/ConsentBackend.h"

namespace game {

class consentScript : public eng::Script {
  public:
    static void reflect(eng::Reflect<consentScript>& r);

    void start() override;

    void OnConsentInfoUpdated(std::optional<kits::consent::FormError> error);
    void LoadConsentForm();
    void OnLoadConsentForm(kits::consent::ConsentForm consentForm,
                           std::optional<kits::consent::FormError> error);
    void OnShowForm(std::optional<kits::consent::FormError> error);

    /// The form loaded last, for tests.
    const kits::consent::ConsentForm& consentForm() const { return _consentForm; }

  private:
    kits::consent::ConsentBackend* sdk() const;
    /// Logs the error as an error line; true when there was one.
    bool failed(const std::optional<kits::consent::FormError>& error);

    kits::consent::ConsentForm _consentForm;
};

}  // namespace game
