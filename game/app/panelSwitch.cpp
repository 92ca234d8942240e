#include "game/app/panelSwitch.h"

namespace game {

void panelSwitch::open() {
    if (eng::GameObject* p = panel.get()) p->setActive(true);
}

void panelSwitch::close() {
    if (eng::GameObject* p = panel.get()) p->setActive(false);
}

}  // namespace game
