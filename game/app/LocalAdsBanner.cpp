/*
 * Shows the next image of a list on each enable. onEnable advances the stored number, saves it and
 * picks the sprite; a later click uses the same numberAD to pick the link. Images and links are
 * matched by position alone, so both lists must keep the same order.
 */
#include "game/app/LocalAdsBanner.h"

#include <string>

#include "engine/core/Runtime.h"
#include "engine/ui/Graphic.h"

namespace game {

void LocalAdsBanner::reflect(eng::Reflect<LocalAdsBanner>& r) {
    r.field("AdsImages", &LocalAdsBanner::AdsImages)
        .field("gameLink", &LocalAdsBanner::gameLink)
        .field("numberAD", &LocalAdsBanner::numberAD)
        .method("ClickADs", &LocalAdsBanner::ClickADs);
}

void LocalAdsBanner::onEnable() {
    eng::Preferences& prefs = runtime().prefs();
    // With three images, a stored 1 becomes 2, while a stored 2 fails n < 2 and wraps to 0.
    const int n = prefs.getInt("AdsBanner", 0);
    const int count = static_cast<int>(AdsImages.size());
    // A stored number from another build (more images then, or a hand-edited file) starts the
    // round again instead of pointing past the list.
    const int next = (n >= 0 && n < count - 1) ? n + 1 : 0;
    prefs.setInt("AdsBanner", next);
    log().info("value is " + std::to_string(next));
    numberAD = prefs.getInt("AdsBanner", 0);
    // An empty image list arrives here with 0, which is not below a count of 0, so the lookup is
    // skipped.
    if (numberAD < 0 || numberAD >= count) {
        log().error("LocalAdsBanner: no image " + std::to_string(numberAD) + " on " +
                    gameObject().path());
        return;
    }
    if (eng::Image* image = getComponent<eng::Image>()) {
        image->sprite = AdsImages[static_cast<std::size_t>(numberAD)];
    }
}

void LocalAdsBanner::ClickADs() {
    // Checked against gameLink's own size, since that list is filled separately and may be shorter
    // than AdsImages.
    if (numberAD < 0 || numberAD >= static_cast<int>(gameLink.size())) {
        log().error("LocalAdsBanner: no link for image " + std::to_string(numberAD) + " on " +
                    gameObject().path());
        return;
    }
    runtime().app().openURL(gameLink[static_cast<std::size_t>(numberAD)]);
}

}  // namespace game
