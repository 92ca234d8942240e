// Desktop input as the game expects it from a phone: the left mouse button is finger 0, the
// other buttons are mouse buttons, keys go by lower-case name, and the named axes come from
// arrows / WASD, space and the mouse. Clicks on the kits' overlays never reach the game.
#pragma once

#include <SDL.h>

#include <functional>
#include <glm/vec2.hpp>
#include <set>
#include <string>

namespace eng {
class Input;
}

namespace player::platform {

class KitOverlays;

class MouseTouchInput {
  public:
    /// Window pixels (origin top-left) to virtual-screen pixels (origin bottom-left).
    using ToVirtual = std::function<glm::vec2(glm::vec2)>;

    /// The key's name as scripts ask for it: "space", "a", "left", "return", "escape".
    static std::string keyName(SDL_Keycode key);

    /// Feeds one SDL event into `input`. `overlays` (may be null) get first look at clicks.
    void handle(const SDL_Event& event, eng::Input& input, const ToVirtual& toVirtual,
                KitOverlays* overlays, glm::vec2 screen);
    /// Before each frame: sets the axes from what was held and moved since the last frame.
    void beginFrame(eng::Input& input);
    /// While the window holds the pointer (relative mouse mode) motion only turns the mouse
    /// axes: the pointer and a held finger stay where they are.
    void setLocked(bool locked) { locked_ = locked; }

  private:
    bool fingerDown_ = false;   ///< finger 0 is on the screen (left button held in the game)
    bool overlayHeld_ = false;  ///< the left button went down on an overlay
    bool locked_ = false;
    glm::vec2 finger_{0.0f};
    glm::vec2 mouseDelta_{0.0f};  ///< virtual pixels moved since the last frame
    float wheel_ = 0.0f;
    std::set<std::string> held_;
};

}  // namespace player::platform
