// RemoevBannerOnAwake: keeps the banner off the screen for as long as its panel is open.
#pragma once

#include "engine/core/Script.h"

namespace game {

class RemoevBannerOnAwake : public eng::Script {
  public:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace game
