#include "game/activities/donut/donutScript.h"

namespace game {

void donutScript::reflect(eng::Reflect<donutScript>& r) {
    r.staticField("creamDone", &donutScript::creamDone);
}

}  // namespace game
