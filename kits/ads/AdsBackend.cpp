/*
 * Gives the ads enums their trace spelling and works out the screen strip a banner covers.
 */
#include "kits/ads/AdsBackend.h"

#include <cmath>

namespace kits::ads {

std::string_view toString(Advertiser advertiser) {
    switch (advertiser) {
        case Advertiser::AdMob:
            return "AdMob";
        case Advertiser::Chartboost:
            return "Chartboost";
        case Advertiser::Karvo:
            return "Karvo";
    }
    // Reached only by a value outside the enumerators, as each case returns.
    return "?";
}

std::string_view toString(BannerPosition position) {
    return position == BannerPosition::Top ? "top" : "bottom";
}

std::string_view toString(BannerType /*type*/) {
    return "banner";
}

eng::Rect bannerStrip(glm::vec2 screen, BannerPosition position) {
    // Rounded to whole pixels: on a 1080 by 1920 screen 151.2 becomes 151, so a top banner spans y
    // from 1769 to 1920.
    const float h = std::round(screen.x * 0.14f);
    if (position == BannerPosition::Top) return {{0, screen.y - h}, {screen.x, screen.y}};
    return {{0, 0}, {screen.x, h}};
}

}  // namespace kits::ads
