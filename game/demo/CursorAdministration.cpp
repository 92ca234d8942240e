/*
 * Writes both fields to the runtime's cursor on every update, so a change to either shows at the
 * next one.
 */
#include "game/demo/CursorAdministration.h"

namespace game::demo {

void CursorAdministration::reflect(eng::Reflect<CursorAdministration>& r) {
    r.field("Visibility", &CursorAdministration::Visibility)
        .field("Locked", &CursorAdministration::Locked);
}

void CursorAdministration::update() {
    runtime().cursor().setVisible(Visibility);
    runtime().cursor().setLocked(Locked);
}

}  // namespace game::demo
