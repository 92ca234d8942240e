/*
 * Registers donutScript as an eng::Script under the name "donutScript".
 */
#include "game/activities/donut/donutScript.h"
#include "game/registerGame.h"

namespace game {

void registerDonut(eng::TypeRegistry& types) {
    types.add<donutScript, eng::Script>("donutScript");
}

}  // namespace game
