// destroyObj: a removal volume. Whatever enters it is destroyed at the end of the frame.
#pragma once

#include "engine/core/Reflect.h"
#include "engine/core/Script.h"

namespace game {

class destroyObj : public eng::Script {
  public:
    static void reflect(eng::Reflect<destroyObj>& r);

    void onTriggerEnter(eng::Collider& other) override;
};

}  // namespace game
