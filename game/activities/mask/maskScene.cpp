#include "game/activities/mask/maskScene.h"

namespace game {

void maskScene::reflect(eng::Reflect<maskScene>& r) {
    r.field("mortar", &maskScene::mortar)
        .field("pestle", &maskScene::pestle)
        .field("objP", &maskScene::objP)
        .field("mainObj", &maskScene::mainObj)
        .field("scaleP", &maskScene::scaleP)
        .field("bowl", &maskScene::bowl)
        .field("morterBtn", &maskScene::morterBtn)
        .field("machine", &maskScene::machine)
        .field("pestleBtn", &maskScene::pestleBtn)
        .field("rotateBtn", &maskScene::rotateBtn)
        .field("mortarP", &maskScene::mortarP)
        .field("tray", &maskScene::tray)
        .staticField("countItm", &maskScene::countItm)
        .field("p1", &maskScene::p1)
        .field("jar", &maskScene::jar)
        .field("jarObj", &maskScene::jarObj)
        .field("moveMortar", &maskScene::moveMortar)
        .field("moveJar", &maskScene::moveJar)
        .field("rotateSlime", &maskScene::rotateSlime)
        .field("move2mortar", &maskScene::move2mortar)
        .field("morterBlend", &maskScene::morterBlend)
        .field("movePslime", &maskScene::movePslime)
        .field("playLiquid", &maskScene::playLiquid)
        .field("rotateMortar", &maskScene::rotateMortar)
        .field("count", &maskScene::count)
        .field("objVal", &maskScene::objVal)
        .field("slime1", &maskScene::slime1)
        .field("pestleSlime", &maskScene::pestleSlime)
        .field("machineSlime", &maskScene::machineSlime)
        .field("maskLiquid", &maskScene::maskLiquid)
        .field("maskRemoving", &maskScene::maskRemoving)
        .field("partMachine", &maskScene::partMachine)
        .field("partDrop", &maskScene::partDrop)
        .field("part2", &maskScene::part2)
        .field("dustPart", &maskScene::dustPart)
        .field("liquidVal", &maskScene::liquidVal)
        .field("rotateVal", &maskScene::rotateVal)
        .field("timeVal", &maskScene::timeVal)
        .staticField("maskVal", &maskScene::maskVal)
        .field("Pmat", &maskScene::Pmat)
        .field("mortarS", &maskScene::mortarS)
        .field("createS", &maskScene::createS)
        .field("morterRotateS", &maskScene::morterRotateS)
        .field("slimeS", &maskScene::slimeS)
        .field("machineS", &maskScene::machineS)
        .field("slimeMat", &maskScene::slimeMat)
        .field("selectionPanel", &maskScene::selectionPanel)
        .field("partColor", &maskScene::partColor)
        .field("bVal", &maskScene::bVal)
        .method("selectMask", &maskScene::selectMask)
        .method("startRotate", &maskScene::startRotate)
        .method("stopRotate", &maskScene::stopRotate)
        .method("playBlend1", &maskScene::playBlend1)
        .method("stopBlend1", &maskScene::stopBlend1)
        .method("rotatePestle", &maskScene::rotatePestle)
        .method("createObj", &maskScene::createObj)
        .method("loadScene", &maskScene::loadScene);
}

// Stubs until the stage machine lands.
int maskScene::masks() const {
    return 0;
}
void maskScene::start() {}
void maskScene::update() {}
void maskScene::selectMask(int) {}
void maskScene::startRotate() {}
void maskScene::stopRotate() {}
void maskScene::playBlend1() {}
void maskScene::stopBlend1() {}
void maskScene::rotatePestle() {}
void maskScene::createObj() {}
void maskScene::loadScene() {}

}  // namespace game
