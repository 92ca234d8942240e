// macaronSlime: the macaron slime activity. For now only the counters the touch triggers
// share with it; the activity itself grows here.
#pragma once

#include "engine/core/Reflect.h"
#include "engine/core/Script.h"

namespace game {

class macaronSlime : public eng::Script {
  public:
    static void reflect(eng::Reflect<macaronSlime>& r);

    static inline int countHit = 0;        ///< parts hit by the knife
    static inline int countHitneedle = 0;  ///< parts hit by the needle
};

}  // namespace game
