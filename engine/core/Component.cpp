/*
 * Forwards a component's lookups to its owning object and passes effective enable changes to the
 * runtime; the lookups need owner_ set.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace eng {

Component::~Component() = default;

Transform& Component::transform() const {
    return owner_->transform();
}

Runtime& Component::runtime() const {
    return owner_->runtime();
}

void Component::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    // Stored before the runtime call, so isActiveAndEnabled() already gives the new answer during
    // it.
    enabled_ = enabled;
    // On an inactive object only the flag changes.
    if (!owner_->activeInHierarchy()) return;
    if (enabled) {
        runtime().enableComponent(*this);
    } else {
        runtime().disableComponent(*this);
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_->activeInHierarchy();
}

}  // namespace eng
