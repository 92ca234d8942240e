#include "kits/paint/ParticlePainter.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"

namespace kits::paint {

void ParticlePainter::setMaxRaysPerFrame(int n) {
    maxRaysPerFrame_ = std::clamp(n, 1, 10000);
}

void ParticlePainter::lateUpdate() {
    const eng::ParticleSystem* system = particles.get();
    if (!system) system = gameObject().getComponent<eng::ParticleSystem>();
    if (!system) return;
    const float dt = runtime().time().deltaTime;
    if (!(dt > 0.0f)) return;
    int cast = 0;
    for (const eng::Particle& p : system->particles()) {
        if (cast == maxRaysPerFrame_) break;
        // A particle born this frame has not moved yet. The system moved each of the others
        // by its velocity over this frame's time, after gravity changed it.
        if (!(p.age > 0.0f)) continue;
        ++cast;
        paintAlong(p.position - p.velocity * dt, p.position, radius());
    }
}

void ParticlePainter::reflect(eng::Reflect<ParticlePainter>& r) {
    r.field("particles", &ParticlePainter::particles)
        .property("maxRaysPerFrame", &ParticlePainter::maxRaysPerFrame,
                  &ParticlePainter::setMaxRaysPerFrame);
}

}  // namespace kits::paint
