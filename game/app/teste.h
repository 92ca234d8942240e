// teste: a diagnostic of test scenes; writes an error line in every frame the primary button
// is held, so a hold shows up loudly in the log.
#pragma once

#include "engine/core/Script.h"

namespace game {

class teste : public eng::Script {
  public:
    void update() override;
};

}  // namespace game
