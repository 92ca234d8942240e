// DamageZone: a hazard of the truck demo. The player's vehicle driving into it takes a dent
// where it meets the zone, so the repair pad has something to mend.
#pragma once

#include "engine/core/Reflect.h"
#include "engine/core/Script.h"

namespace game::demo {

class DamageZone : public eng::Script {
  public:
    static void reflect(eng::Reflect<DamageZone>& r);

    void onTriggerEnter(eng::Collider& other) override;
};

}  // namespace game::demo
