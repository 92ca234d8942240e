// needleHit: the needle's touch trigger. For now only the count of popped parts the donut
// activity polls; the trigger itself grows here.
#pragma once

#include "engine/core/Reflect.h"
#include "engine/core/Script.h"

namespace game {

class needleHit : public eng::Script {
  public:
    static void reflect(eng::Reflect<needleHit>& r);

    static inline int countParts = 0;  ///< parts popped since the donut activity last reset it
};

}  // namespace game
