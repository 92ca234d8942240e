// Desktop and browser input as the game expects it from a phone: each finger on a touch screen
// is a touch of its own, the left mouse button is one more, the other buttons are mouse buttons,
// keys go by lower-case name, and the named axes come from arrows / WASD, space and the mouse.
// Presses on the kits' overlays never reach the game.
#pragma once

#include <SDL.h>

#include <functional>
#include <glm/vec2.hpp>
#include <set>
#include <string>
#include <vector>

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

    /// Feeds one SDL event into `input`. `overlays` (may be null) get first look at presses.
    void handle(const SDL_Event& event, eng::Input& input, const ToVirtual& toVirtual,
                KitOverlays* overlays, glm::vec2 screen);
    /// Before each frame: sets the axes from what was held and moved since the last frame.
    void beginFrame(eng::Input& input);
    /// While the window holds the pointer (relative mouse mode) motion only turns the mouse
    /// axes: the pointer and a held mouse button stay where they are. Fingers still move.
    void setLocked(bool locked) { locked_ = locked; }
    /// The window's size in the pixels `toVirtual` takes: SDL reports fingers as fractions of
    /// it. Until it is set, finger events are ignored.
    void setWindowSize(glm::vec2 size) { windowSize_ = size; }

  private:
    /// What holds a touch: the left mouse button, or one finger of a touch screen.
    struct Source {
        bool mouse = false;
        SDL_FingerID finger = 0;
        bool operator==(const Source&) const = default;
    };
    /// A source on the game's screen, as the touch the game knows it by.
    struct Contact {
        Source source;
        int fingerId = 0;
        glm::vec2 at{0.0f};
    };

    void press(Source source, glm::vec2 p, eng::Input& input, KitOverlays* overlays,
               glm::vec2 screen);
    void move(Source source, glm::vec2 p, eng::Input& input);
    void lift(Source source, glm::vec2 p, eng::Input& input, KitOverlays* overlays,
              glm::vec2 screen);
    Contact* find(Source source);
    /// The smallest finger id no contact holds: a lone touch is finger 0, as on a phone.
    int freeFingerId() const;

    std::vector<Contact> contacts_;
    bool overlayHeld_ = false;  ///< a press went down on an overlay and has not lifted
    Source overlayHolder_;
    bool locked_ = false;
    glm::vec2 windowSize_{0.0f};
    glm::vec2 mouseDelta_{0.0f};  ///< virtual pixels moved since the last frame
    float wheel_ = 0.0f;
    std::set<std::string> held_;
};

}  // namespace player::platform
