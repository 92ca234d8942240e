/*
 * Removes the banner when this script is enabled and shows it again on disable; without an
 * AdsHandler neither happens.
 */
#include "game/app/RemoevBannerOnAwake.h"

#include "game/app/AdsHandler.h"

namespace game {

void RemoevBannerOnAwake::onEnable() {
    if (AdsHandler* ads = AdsHandler::Instance.get()) ads->RemoveBanner();
}

void RemoevBannerOnAwake::onDisable() {
    if (AdsHandler* ads = AdsHandler::Instance.get()) ads->ShowBanner();
}

}  // namespace game
