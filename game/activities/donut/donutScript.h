// donutScript: the donut makeup slime activity. For now only the state the cream machine
// shares with it; the activity itself grows here.
#pragma once

#include "engine/core/Reflect.h"
#include "engine/core/Script.h"

namespace game {

class donutScript : public eng::Script {
  public:
    static void reflect(eng::Reflect<donutScript>& r);

    static inline bool creamDone = false;  ///< a cream pass has finished and is not acted on yet
};

}  // namespace game
