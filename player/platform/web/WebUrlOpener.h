// Opening links from the page: a new browsing context through window.open, cut off from the
// game's page (noopener). The runtime has already refused all but http and https links.
#pragma once

#include <string>

#include "engine/core/Url.h"

namespace player::platform {

class WebUrlOpener : public eng::UrlOpener {
  public:
    /// False for anything but a plain http(s) link, and when the browser blocked the window.
    bool open(const std::string& url) override;
};

}  // namespace player::platform
