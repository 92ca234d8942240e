// Opening links on a Linux desktop: the desktop's URL handler, `xdg-open URL`, as a child
// process. The engine hands it links it has already checked (http and https only).
#pragma once

#include <string>

#include "engine/core/Url.h"

namespace player::platform {

class DesktopUrlOpener : public eng::UrlOpener {
  public:
    /// `program` is looked up in PATH and given the URL as its only argument.
    explicit DesktopUrlOpener(std::string program = "xdg-open");
    bool open(const std::string& url) override;

  private:
    std::string program_;
};

}  // namespace player::platform
