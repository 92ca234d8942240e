// The consent back end of tests and the headless runner: every request becomes a "consent"
// trace event, and callbacks are held back to the UI-events phase (5) of a later frame, as a
// phone delivers them to the main thread between frames. The player draws its form over this one.
// The answer a form leaves is kept in the runtime's preferences, so later runs are not asked.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "engine/core/Runtime.h"
#include "kits/DeferredBackend.h"
#include "kits/consent/ConsentBackend.h"

namespace kits::consent {

/// The preferences key under which the player's answer is kept across runs, as a phone SDK
/// keeps it in its own storage: the status the form left ("obtained" or "notRequired").
inline constexpr std::string_view kAnswerKey = "consent.status";

/// A step that the simulated SDK can be told to fail.
enum class ConsentStep { Update, Load, Show };

/// Error codes of the simulated SDK, as FormError::code carries them.
enum SimulatedError : int {
    kUpdateFailed = 1,     ///< the configured failure of an update
    kLoadFailed = 2,       ///< the configured failure of a load
    kShowFailed = 3,       ///< the configured failure of a show
    kNoFormAvailable = 4,  ///< load without an available form (or before an update)
    kFormNotLoaded = 5,    ///< show of a form never loaded here, or shown before
    kFormShowing = 6,      ///< show while another form is up
};

/// What the simulated SDK answers; the keys of configure() are these names.
struct SimulatedConsentSettings {
    ConsentStatus status = ConsentStatus::Required;  ///< what an update settles on
    /// The status once the form is dismissed; none keeps the status, so the form returns.
    std::optional<ConsentStatus> statusAfterForm = ConsentStatus::Obtained;
    bool formAvailable = true;  ///< what an update finds
    /// The step that fails, each time it is asked; none: nothing fails.
    std::optional<ConsentStep> errorAt = std::nullopt;
};

class SimulatedConsent final : public ConsentBackend, public DeferredBackend {
  public:
    SimulatedConsent() : DeferredBackend("consent") {}

    /// Applies the settings object ({"status": "required", ...}); an unknown key or a wrong
    /// value refuses the whole object, naming the key, and changes nothing. The status takes
    /// effect at the next update.
    eng::Status configure(const nlohmann::json& settings);
    /// The settings `json` would give, starting from the current ones; nothing is applied.
    eng::Result<SimulatedConsentSettings> readSettings(const nlohmann::json& json) const;
    void apply(const SimulatedConsentSettings& settings) { settings_ = settings; }
    const SimulatedConsentSettings& settings() const { return settings_; }

    /// With interactive on, a shown form stays until dismiss() instead of one frame: the
    /// player's overlay uses this.
    void setInteractive(bool interactive) { interactive_ = interactive; }
    bool interactive() const { return interactive_; }

    // ConsentBackend
    void requestConsentInfoUpdate(const RequestParameters& parameters,
                                  UpdateCallback onDone) override;
    bool isConsentFormAvailable() override;
    ConsentStatus consentStatus() override;
    void loadForm(LoadCallback onLoaded) override;
    void showForm(ConsentForm form, DismissCallback onDismissed) override;

    /// Whether a form is on screen now (not traced).
    bool formShowing() const { return showing_.valid(); }
    /// The status as it stands, without a trace event.
    ConsentStatus status() const { return status_; }
    /// Closes the form on show; its callback comes in the next frame. False if none.
    bool dismiss();

  private:
    /// Queues `run` for phase 5 of the next frame.
    void post(std::function<void()> run) { DeferredBackend::post(1, std::move(run)); }
    bool failsAt(ConsentStep step) const { return settings_.errorAt == step; }
    /// Takes the form off screen; the callback runs now (`later` false) or next frame.
    void endShow(bool later);
    /// The answer kept in the runtime's preferences by an earlier form, if a usable one is.
    std::optional<ConsentStatus> keptAnswer() const;

    SimulatedConsentSettings settings_;
    bool interactive_ = false;
    bool updated_ = false;
    ConsentStatus status_ = ConsentStatus::Unknown;
    std::uint64_t nextForm_ = 1;
    std::set<std::uint64_t> unshown_;  ///< forms loaded and not shown yet
    ConsentForm showing_;
    DismissCallback onDismissed_;
};

}  // namespace kits::consent
