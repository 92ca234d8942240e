// testScene: a diagnostic of test scenes; logs the mouse buttons pressed in each frame.
#pragma once

#include "engine/core/Script.h"

namespace game {

class testScene : public eng::Script {
  public:
    void update() override;
};

}  // namespace game
