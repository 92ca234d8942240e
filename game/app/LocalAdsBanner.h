// LocalAdsBanner: the cross-promotion banner of our own games. Each time it is shown it moves
// on to the next image, remembering its place across runs, and opens the matching link.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/core/Script.h"
#include "engine/render/Texture.h"

namespace game {

class LocalAdsBanner : public eng::Script {
  public:
    static void reflect(eng::Reflect<LocalAdsBanner>& r);

    std::vector<std::shared_ptr<eng::Sprite>> AdsImages;  ///< at least one
    std::vector<std::string> gameLink;                    ///< the link of each image
    int numberAD = 0;                                     ///< the image on show

    void onEnable() override;
    /// Bound to the banner's button: opens the link of the image on show.
    void ClickADs();
};

}  // namespace game
