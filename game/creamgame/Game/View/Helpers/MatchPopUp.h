// MatchPopUp: shows the picture of the ice cream the player is to match.
#pragma once

#include <memory>

#include "engine/core/Script.h"
#include "engine/ui/Graphic.h"

namespace Game::View::Helpers {

class MatchPopUp : public eng::Script {
  public:
    static void reflect(eng::Reflect<MatchPopUp>& r) {
        r.field("_matchImage", &MatchPopUp::_matchImage)
            .method("Show", &MatchPopUp::Show)
            .method("Close", &MatchPopUp::Close);
    }

    eng::Ref<eng::Image> _matchImage;

    void Show(std::shared_ptr<eng::Sprite> sprite) {
        gameObject().setActive(true);
        if (_matchImage) _matchImage->sprite = std::move(sprite);
    }
    void Close() { gameObject().setActive(false); }
};

}  // namespace Game::View::Helpers
