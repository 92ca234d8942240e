// CursorAdministration: keeps the cursor shown or hidden, and locked or free, as the scene says.
#pragma once

#include "engine/core/Reflect.h"
#include "engine/core/Script.h"

namespace game::demo {

class CursorAdministration : public eng::Script {
  public:
    static void reflect(eng::Reflect<CursorAdministration>& r);

    bool Visibility = true;
    bool Locked = false;

    void update() override;
};

}  // namespace game::demo
