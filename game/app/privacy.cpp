/*
 * Passes the url field to the application to open when the button is clicked.
 */
#include "game/app/privacy.h"

#include "engine/core/Runtime.h"

namespace game {

void privacy::reflect(eng::Reflect<privacy>& r) {
    r.field("url", &privacy::url).method("clickPrivacy", &privacy::clickPrivacy);
}

void privacy::clickPrivacy() {
    runtime().app().openURL(url);
}

}  // namespace game
