#include "kits/paint/PaintFade.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "kits/paint/PaintableTexture.h"

namespace kits::paint {

void PaintFade::setDuration(float seconds) {
    duration_ = std::isfinite(seconds) ? std::max(seconds, 0.01f) : 2.0f;
}

void PaintFade::update() {
    const float dt = runtime().time().deltaTime;
    if (!(dt > 0.0f)) return;
    // 8-bit alpha cannot take a fraction of a step: the fraction is carried to the next frame,
    // so every texel loses the same whole steps and full paint is clear after `duration`.
    owed_ += 255.0f * dt / duration_;
    const int step = static_cast<int>(std::min(owed_, 255.0f));
    if (step == 0) return;
    owed_ -= static_cast<float>(step);
    bool left = false;
    for (const auto& c : gameObject().components()) {
        if (auto* t = dynamic_cast<PaintableTexture*>(c.get())) left |= t->fade(step);
    }
    // Nothing to fade: new paint starts its fade from a whole step, not from a debt.
    if (!left) owed_ = 0.0f;
}

void PaintFade::reflect(eng::Reflect<PaintFade>& r) {
    r.property("duration", &PaintFade::duration, &PaintFade::setDuration)
        .readOnly("owed", &PaintFade::owed);
}

}  // namespace kits::paint
