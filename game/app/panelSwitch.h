// panelSwitch: opens and closes a panel from buttons (the info panel of the selection screen).
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflect.h"
#include "engine/core/Script.h"

namespace game {

class panelSwitch : public eng::Script {
  public:
    static void reflect(eng::Reflect<panelSwitch>& r);

    eng::Ref<eng::GameObject> panel;

    void open();
    void close();
};

}  // namespace game
