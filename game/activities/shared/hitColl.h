// hitColl: the touch trigger of the macaron slime's knife and needle. Pieces tagged "parts"
// (the knife's) and "needle" (the needle's) that it touches are let go onto the slime with a
// push and counted in the activity's countHit and countHitneedle.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflect.h"
#include "engine/core/Script.h"

namespace game {

class hitColl : public eng::Script {
  public:
    static void reflect(eng::Reflect<hitColl>& r);

    /// Every piece this tool pops becomes its child.
    eng::Ref<eng::GameObject> objP;
    eng::Ref<eng::AudioSource> hitS;

    void onTriggerEnter(eng::Collider& other) override;
};

}  // namespace game
