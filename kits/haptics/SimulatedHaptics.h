// The haptics back end of tests and the headless runner: every request becomes a "haptics"
// trace event carrying all its arguments. Nothing is felt and nothing calls back.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/core/Result.h"
#include "engine/core/Runtime.h"
#include "kits/haptics/HapticsBackend.h"

namespace kits::haptics {

class SimulatedHaptics final : public HapticsBackend {
  public:
    /// Remembers `runtime` for its trace; the runtime must outlive this or see detach() first.
    void attach(eng::Runtime& runtime) { runtime_ = &runtime; }
    void detach() { runtime_ = nullptr; }

    /// Takes the settings object; there are no settings yet, so only {} is accepted.
    eng::Status configure(const nlohmann::json& settings) const;

    void pulse(const PulseRequest& request) override;
    void transient(const TransientRequest& request) override;
    void continuous(const ContinuousRequest& request) override;
    void stop(const StopRequest& request) override;

  private:
    void trace(nlohmann::json fields) const;

    eng::Runtime* runtime_ = nullptr;
};

}  // namespace kits::haptics
