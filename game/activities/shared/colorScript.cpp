/*
 * Reads the chosen colour number once at start and gives the matching material to every listed
 * slime that has a renderer.
 */
#include "game/activities/shared/colorScript.h"

#include <string>

#include "engine/render/Renderer.h"
#include "game/activities/shared/SelectColor.h"

namespace game {

void colorScript::reflect(eng::Reflect<colorScript>& r) {
    r.field("slimeMat", &colorScript::slimeMat).field("slime", &colorScript::slime);
}

void colorScript::start() {
    const int n = SelectColor::colorVal;
    if (n < 0 || n >= static_cast<int>(slimeMat.size()) || !slimeMat[static_cast<std::size_t>(n)]) {
        // The slimes keep their authored material rather than turning blank.
        log().error("colorScript: no material for colour " + std::to_string(n));
        return;
    }
    const auto& mat = slimeMat[static_cast<std::size_t>(n)];
    for (const auto& s : slime) {
        // An empty reference and an object without a renderer both end up null here; either is
        // logged and skipped, so the remaining slimes are still dressed.
        auto* r = s ? s->getComponent<eng::Renderer>() : nullptr;
        if (!r) {
            log().error("colorScript: a slime entry has no renderer");
            continue;
        }
        r->setSharedMaterial(mat);
    }
}

}  // namespace game
