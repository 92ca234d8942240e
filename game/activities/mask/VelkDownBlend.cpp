#include "game/activities/mask/VelkDownBlend.h"

namespace game {

void VelkDownBlend::reflect(eng::Reflect<VelkDownBlend>& r) {
    r.field("blend", &VelkDownBlend::blend)
        .field("x", &VelkDownBlend::x)
        .field("y", &VelkDownBlend::y)
        .field("slimeS", &VelkDownBlend::slimeS);
}

void VelkDownBlend::start() {}
void VelkDownBlend::update() {}

}  // namespace game
