#include "game/demo/DamageZone.h"

#include <glm/common.hpp>

#include "engine/physics/Collider.h"
#include "kits/deform/MeshDamage.h"

namespace game::demo {

void DamageZone::reflect(eng::Reflect<DamageZone>&) {}

void DamageZone::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    auto* damage = other.gameObject().getComponent<kits::deform::MeshDamage>();
    if (!damage) return;
    // The dent goes where the vehicle meets the zone: the point of the vehicle's bounds
    // nearest the zone's centre.
    const eng::ColliderBounds box = other.bounds();
    damage->damageAt(glm::clamp(transform().position(), box.min, box.max));
}

}  // namespace game::demo
