/*
 * Activates or deactivates the referenced panel; with no panel set, or one already gone, both
 * calls do nothing.
 */
#include "game/app/panelSwitch.h"

namespace game {

void panelSwitch::reflect(eng::Reflect<panelSwitch>& r) {
    r.field("panel", &panelSwitch::panel)
        .method("open", &panelSwitch::open)
        .method("close", &panelSwitch::close);
}

void panelSwitch::open() {
    if (eng::GameObject* p = panel.get()) p->setActive(true);
}

void panelSwitch::close() {
    if (eng::GameObject* p = panel.get()) p->setActive(false);
}

}  // namespace game
