// What the player shows over the game for the simulated ads and consent kits: the banner
// strip, the interstitial, the rewarded video and the consent form, laid out in virtual-screen
// pixels, and the clicks that close or answer them through the kits' own calls.
#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/ui/UIRect.h"

namespace kits {
class Kits;
}

namespace player::platform {

/// One thing to draw: a rounded panel (with an optional second colour for a vertical
/// gradient, top to bottom) or a line of text centred in its rect.
struct OverlayShape {
    enum class Kind { Panel, Text };
    Kind kind = Kind::Panel;
    eng::Rect rect;
    eng::Color color;
    eng::Color color2;  ///< the bottom of a gradient panel; alpha 0: flat
    float radius = 0.0f;
    std::string text;
    int fontSize = 40;
    bool bold = false;
};

class KitOverlays {
  public:
    /// `kits` must outlive the overlays.
    explicit KitOverlays(kits::Kits& kits) : kits_(kits) {}

    /// The shapes for the kits' state now, back to front, on a screen of `screen` pixels.
    /// `seconds` animates the rewarded video's progress bar.
    std::vector<OverlayShape> shapes(glm::vec2 screen, double seconds) const;

    /// A full-screen ad or the consent form is up: the game gets no touches.
    bool modal() const;
    /// A touch going down at `p`: true when an overlay takes it (the game must not see it).
    bool press(glm::vec2 p, glm::vec2 screen);
    /// The touch taken by press() lifts at `p`: a button pressed and released over it acts.
    void release(glm::vec2 p, glm::vec2 screen);

  private:
    struct Choice {
        eng::Rect rect;
        std::string label;
        bool primary = false;
        std::function<void()> act;
    };
    /// The buttons of the overlay on show, in the screen's layout.
    std::vector<Choice> choices(glm::vec2 screen) const;
    /// The strip of the banner on show, else an empty rect.
    eng::Rect bannerRect(glm::vec2 screen) const;

    kits::Kits& kits_;
    int pressed_ = -1;  ///< index into choices() of the button held down
    bool holding_ = false;
};

}  // namespace player::platform
