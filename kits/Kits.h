// The platform kits of a run in one place: the simulated ads, consent and haptics back ends,
// attached to a runtime, configured from an input script and found by game scripts.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/core/Result.h"
#include "engine/core/Runtime.h"
#include "kits/ads/SimulatedAds.h"
#include "kits/consent/SimulatedConsent.h"
#include "kits/haptics/SimulatedHaptics.h"

namespace kits {

class Kits final : public eng::RuntimeModule {
  public:
    Kits() = default;
    ~Kits() override;
    Kits(const Kits&) = delete;
    Kits& operator=(const Kits&) = delete;

    /// Adds this and the back ends that take turns in the frame to `runtime`, which must
    /// outlive the Kits or see detach() first (declaring the Kits after the runtime does it).
    void attach(eng::Runtime& runtime);
    void detach();

    /// Applies {"ads": {...}, "consent": {...}, "haptics": {...}} (each part optional); an
    /// unknown key or a bad setting refuses the whole object and changes nothing.
    eng::Status configure(const nlohmann::json& settings);

    /// The kits attached to `runtime`, or null when none are (a script then skips its request).
    static Kits* find(const eng::Runtime& runtime) { return runtime.findModule<Kits>(); }

    /// What game scripts call.
    ads::AdsBackend& ads() { return ads_; }
    consent::ConsentBackend& consent() { return consent_; }
    haptics::HapticsBackend& haptics() { return haptics_; }

    /// The simulated back ends themselves, for front ends, the runner and tests.
    ads::SimulatedAds& simulatedAds() { return ads_; }
    consent::SimulatedConsent& simulatedConsent() { return consent_; }
    haptics::SimulatedHaptics& simulatedHaptics() { return haptics_; }

  private:
    eng::Runtime* runtime_ = nullptr;
    ads::SimulatedAds ads_;
    consent::SimulatedConsent consent_;
    haptics::SimulatedHaptics haptics_;
};

}  // namespace kits
