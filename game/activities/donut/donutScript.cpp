#include "game/activities/donut/donutScript.h"

namespace game {

void donutScript::reflect(eng::Reflect<donutScript>& r) {
    r.staticField("creamDone", &donutScript::creamDone);
}

void donutScript::awake() {}

void donutScript::start() {}

void donutScript::update() {}

void donutScript::moveCam() {}

void donutScript::moveCam2() {}

void donutScript::disableCollider() {}

void donutScript::playvib() {}

void donutScript::Obj1Down() {}

void donutScript::Obj1sUp() {}

void donutScript::Obj6Down() {}

void donutScript::Obj6Up() {}

void donutScript::Obj14Down() {}

void donutScript::Obj14Up() {}

void donutScript::Obj11Down() {}

void donutScript::Obj11Up() {}

void donutScript::Obj10Down() {}

void donutScript::Obj10Up() {}

void donutScript::obj7Down() {}

void donutScript::obj7Up() {}

void donutScript::clickCap(eng::Ref<eng::GameObject>) {}

}  // namespace game
