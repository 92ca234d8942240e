// privacy: the privacy-policy button of the first screens.
#pragma once

#include <string>

#include "engine/core/Reflect.h"
#include "engine/core/Script.h"

namespace game {

class privacy : public eng::Script {
  public:
    static void reflect(eng::Reflect<privacy>& r);

    std::string url;  ///< the policy's address; only http and https links open

    /// Bound to the button.
    void clickPrivacy();
};

}  // namespace game
