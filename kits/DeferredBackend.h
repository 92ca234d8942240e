// Base of the simulated back ends that answer in a later frame, never inside the request, as
// the phone SDKs do: they queue their callbacks here and get them delivered in phase 5 (the UI
// events, before the scripts' update) of the frame each is due.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"

namespace kits {

class DeferredBackend : public eng::RuntimeModule {
  public:
    ~DeferredBackend() override;
    DeferredBackend(const DeferredBackend&) = delete;
    DeferredBackend& operator=(const DeferredBackend&) = delete;

    /// Adds this back end as a module of `runtime`, which must outlive it or see detach() first.
    void attach(eng::Runtime& runtime);
    /// Leaves the runtime; callbacks still waiting are dropped.
    void detach();

    // eng::RuntimeModule
    void uiEvents() override;

  protected:
    /// `traceKind` names the trace events ("ads", "consent") and the back end in messages.
    explicit DeferredBackend(std::string traceKind) : traceKind_(std::move(traceKind)) {}

    /// The runtime attached to; using the back end before attach() is a wiring error (aborts).
    eng::Runtime& runtime() const;
    long long frame() const { return runtime().time().frameCount; }
    /// A trace event of this back end's kind.
    void trace(nlohmann::json fields) const;
    /// Queues `run` for phase 5 of the frame `frames` (at least 1) after the current one.
    void post(int frames, std::function<void()> run);

  private:
    struct Pending {
        long long dueFrame;
        std::function<void()> run;
    };
    std::string traceKind_;
    eng::Runtime* runtime_ = nullptr;
    std::vector<Pending> pending_;
};

}  // namespace kits
