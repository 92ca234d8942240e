// Input of one frame: touches, mouse buttons, keys, named axes and the pointer. Front ends
// queue events between frames; the runtime makes them current at the start of a frame.
#pragma once

#include <array>
#include <glm/vec2.hpp>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
std::string_view toString(TouchPhase phase);

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 position{0.0f};       ///< screen pixels, origin bottom-left
    glm::vec2 deltaPosition{0.0f};  ///< movement since the last frame, pixels
};

class Input {
  public:
    // ---- read by scripts: the current frame ----
    int touchCount() const { return static_cast<int>(touches_.size()); }
    /// Touch i of this frame; an out-of-range index gives a canceled dummy touch.
    const Touch& getTouch(int i) const;
    std::span<const Touch> touches() const { return touches_; }

    bool getMouseButtonDown(int button) const {
        return button >= 0 && button < 3 && mouse_[button].down;
    }
    bool getMouseButton(int button) const {
        return button >= 0 && button < 3 && mouse_[button].held;
    }
    bool getMouseButtonUp(int button) const {
        return button >= 0 && button < 3 && mouse_[button].up;
    }
    bool getKeyDown(std::string_view key) const { return keysDown_.contains(std::string(key)); }
    bool getKey(std::string_view key) const { return keysHeld_.contains(std::string(key)); }
    bool getKeyUp(std::string_view key) const { return keysUp_.contains(std::string(key)); }
    /// A named axis ("Horizontal", "Vertical", "Jump", "Mouse X", ...); 0 when never set.
    float getAxis(std::string_view name) const;
    glm::vec2 mousePosition() const { return pointer_; }

    // ---- fed by front ends, applied at the next frame ----
    void queueTouch(int fingerId, TouchPhase phase, glm::vec2 position);
    void queueMouseButton(int button, bool down);
    void queueKey(std::string key, bool down);
    void queuePointer(glm::vec2 position) {
        pendingPointer_ = position;
        hasPendingPointer_ = true;
    }
    /// Axes keep their value until set again.
    void setAxis(std::string name, float value) { axes_[std::move(name)] = value; }

    /// When set (the default), finger 0 also drives mouse button 0 and the pointer, the way
    /// phones report touches to code written against the mouse.
    bool simulateMouseWithTouches = true;

    /// Phase 1 of a frame: the queued events become the current state.
    void beginFrame();

  private:
    struct Button {
        bool down = false, held = false, up = false;
    };
    struct TouchEvent {
        int fingerId;
        TouchPhase phase;
        glm::vec2 position;
    };
    struct ButtonEvent {
        int button;
        bool down;
    };
    struct KeyEvent {
        std::string key;
        bool down;
    };

    std::vector<Touch> touches_;
    std::array<Button, 3> mouse_{};
    std::set<std::string, std::less<>> keysHeld_, keysDown_, keysUp_;
    std::unordered_map<std::string, float> axes_;
    glm::vec2 pointer_{0.0f};

    std::vector<TouchEvent> pendingTouches_;
    std::vector<ButtonEvent> pendingButtons_;
    std::vector<KeyEvent> pendingKeys_;
    glm::vec2 pendingPointer_{0.0f};
    bool hasPendingPointer_ = false;
};

}  // namespace eng
