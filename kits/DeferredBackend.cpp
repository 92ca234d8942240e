#include "kits/DeferredBackend.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace kits {

DeferredBackend::~DeferredBackend() {
    detach();
}

void DeferredBackend::attach(eng::Runtime& runtime) {
    detach();
    runtime_ = &runtime;
    runtime.addModule(*this);
}

void DeferredBackend::detach() {
    if (!runtime_) return;
    runtime_->removeModule(*this);
    runtime_ = nullptr;
    pending_.clear();
}

eng::Runtime& DeferredBackend::runtime() const {
    if (!runtime_) {
        // Only wiring code can get here: scripts reach the back end through an attached Kits.
        std::fprintf(stderr, "kits: the simulated %s back end was used before attach()\n",
                     traceKind_.c_str());
        std::abort();
    }
    return *runtime_;
}

void DeferredBackend::trace(nlohmann::json fields) const {
    runtime().trace().emit(traceKind_, std::move(fields));
}

void DeferredBackend::post(int frames, std::function<void()> run) {
    pending_.push_back({frame() + std::max(frames, 1), std::move(run)});
}

void DeferredBackend::uiEvents() {
    // A callback may make the next request (a dismissed form loads the next one, a closed ad
    // asks for another); that lands in pending_ for a later frame, so the due ones are taken
    // out before any runs.
    const long long now = frame();
    std::vector<Pending> due;
    auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                       [now](const Pending& p) { return p.dueFrame > now; });
    std::move(split, pending_.end(), std::back_inserter(due));
    pending_.erase(split, pending_.end());
    for (auto& p : due) p.run();
}

}  // namespace kits
