// maskScene: the mask-making activity. For now only the state other scenes share with it;
// the activity itself grows here.
#pragma once

#include "engine/core/Reflect.h"
#include "engine/core/Script.h"

namespace game {

class maskScene : public eng::Script {
  public:
    static void reflect(eng::Reflect<maskScene>& r);

    static inline int maskVal = 0;   ///< the chosen mask, 1-based; 0 before a choice
    static inline int countItm = 0;  ///< pounds of the current stage
};

}  // namespace game
