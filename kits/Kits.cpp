/*
 * Ties the simulated back ends to one runtime and hands each its part of the settings. attach()
 * and detach() move them together, and configure() validates before it applies.
 */
#include "kits/Kits.h"

#include <string>

namespace kits {

using nlohmann::json;

Kits::~Kits() {
    detach();
}

void Kits::attach(eng::Runtime& runtime) {
    // Leaving first means a second attach() moves the kits over, so they are not modules of two
    // runtimes at once.
    detach();
    runtime_ = &runtime;
    runtime.addModule(*this);
    ads_.attach(runtime);
    consent_.attach(runtime);
    haptics_.attach(runtime);
}

void Kits::detach() {
    if (!runtime_) return;
    // The back ends leave in the reverse of the order in which they were attached.
    haptics_.detach();
    consent_.detach();
    ads_.detach();
    runtime_->removeModule(*this);
    runtime_ = nullptr;
}

eng::Status Kits::configure(const json& settings) {
    if (!settings.is_object()) return eng::Error{"kits: settings must be an object"};
    for (const auto& [key, value] : settings.items()) {
        if (key != "ads" && key != "consent" && key != "haptics") {
            return eng::Error{"kits: unknown kit \"" + key + "\""};
        }
    }
    // Everything is read before anything is applied, so a refused object changes nothing.
    const json empty = json::object();
    // Returns a reference, which is why the empty object is a named local that outlives the calls.
    // A part left out is read as {}, which for ads keeps the current values.
    const auto part = [&](const char* name) -> const json& {
        auto it = settings.find(name);
        return it == settings.end() ? empty : *it;
    };
    auto ads = ads_.readSettings(part("ads"));
    if (!ads) return eng::Error{ads.error()};
    auto consent = consent_.readSettings(part("consent"));
    if (!consent) return eng::Error{consent.error()};
    // Haptics is read and applied in one call, so it comes after the other two have been read: a
    // bad ads or consent part returns before haptics is touched, and no step after this one can
    // fail.
    if (auto haptics = haptics_.configure(part("haptics")); !haptics) {
        return eng::Error{haptics.error()};
    }
    ads_.apply(*ads);
    consent_.apply(*consent);
    return eng::okStatus();
}

}  // namespace kits
