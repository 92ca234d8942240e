// hitmortar: the pounder's strike. A jar piece tagged "hit" that touches the trigger breaks:
// every other loose part of it falls free into `pestleP`, so repeated strikes break it down.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflect.h"
#include "engine/core/Script.h"
#include "game/activities/shared/SceneParts.h"

namespace game {

class hitmortar : public eng::Script {
  public:
    static void reflect(eng::Reflect<hitmortar>& r);

    /// The new parent of the parts a strike breaks off.
    eng::Ref<eng::GameObject> pestleP;

    /// Parts one strike releases at most.
    static constexpr int kMostParts = 10;

    void onTriggerEnter(eng::Collider& other) override;

  private:
    activity::SceneParts parts_{*this, "hitmortar"};
};

}  // namespace game
