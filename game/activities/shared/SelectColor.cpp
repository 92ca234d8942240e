#include "game/activities/shared/SelectColor.h"

#include <string>

#include "game/app/selectionScene.h"

namespace game {

void SelectColor::reflect(eng::Reflect<SelectColor>& r) {
    r.field("Obj", &SelectColor::Obj)
        .field("selectionPanel", &SelectColor::selectionPanel)
        .staticField("colorVal", &SelectColor::colorVal)
        .method("selectClr", &SelectColor::selectClr);
}

void SelectColor::start() {
    // Reached from the selection screen the scene keeps its authored look; coming back to a
    // finished activity it shows the slime already chosen.
    if (!selectionScene::sceneComplete) return;
    showOnly(colorVal);
}

void SelectColor::selectClr(int colr) {
    // A number with no display object would leave every later reader indexing past its list,
    // so it is refused before it is stored.
    if (!showOnly(colr)) return;
    colorVal = colr;
    if (selectionPanel) selectionPanel->setActive(false);
}

bool SelectColor::showOnly(int n) {
    if (n < 0 || n >= static_cast<int>(Obj.size()) || !Obj[static_cast<std::size_t>(n)]) {
        log().error("SelectColor: no display object for colour " + std::to_string(n));
        return false;
    }
    for (const auto& o : Obj) {
        if (o) o->setActive(false);
    }
    Obj[static_cast<std::size_t>(n)]->setActive(true);
    return true;
}

}  // namespace game
