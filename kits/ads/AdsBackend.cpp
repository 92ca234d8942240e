#include "kits/ads/AdsBackend.h"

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
    return "?";
}

std::string_view toString(BannerPosition position) {
    return position == BannerPosition::Top ? "top" : "bottom";
}

std::string_view toString(BannerType /*type*/) {
    return "banner";
}

}  // namespace kits::ads
