#include "game/app/privacy.h"

#include "engine/core/Runtime.h"

namespace game {

void privacy::clickPrivacy() {
    runtime().app().openURL(url);
}

}  // namespace game
