// activiyScript: the buttons of an activity's closing panel. Marks the slime as made and
// moves on to the follow-on scene.
#pragma once

#include <string>

#include "engine/core/Reflect.h"
#include "engine/core/Script.h"

namespace game {

class activiyScript : public eng::Script {
  public:
    static void reflect(eng::Reflect<activiyScript>& r);

    void selectScene(std::string scene);
};

}  // namespace game
