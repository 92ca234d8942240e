#include "game/activities/mask/maskScene.h"

namespace game {

void maskScene::reflect(eng::Reflect<maskScene>& r) {
    r.staticField("maskVal", &maskScene::maskVal).staticField("countItm", &maskScene::countItm);
}

}  // namespace game
