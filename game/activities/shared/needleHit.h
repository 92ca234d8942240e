// needleHit: the needle's touch trigger. Every loose piece tagged "parts" that the needle
// touches is let go onto the slime, counted in countParts and answered with a pop and a pulse.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflect.h"
#include "engine/core/Script.h"

namespace game {

class needleHit : public eng::Script {
  public:
    static void reflect(eng::Reflect<needleHit>& r);

    /// Every piece this needle pops becomes its child.
    eng::Ref<eng::GameObject> objP;
    /// Pieces popped by any needle since the donut activity last reset it. Cross-scene state:
    /// no scene start resets it, so an unfinished needle stage resumes its count.
    static inline int countParts = 0;
    /// The pop.
    eng::Ref<eng::AudioSource> hitS;

    void onTriggerEnter(eng::Collider& other) override;
};

}  // namespace game
