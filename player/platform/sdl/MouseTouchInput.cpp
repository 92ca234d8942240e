#include "player/platform/sdl/MouseTouchInput.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Input.h"
#include "player/platform/sdl/KitOverlays.h"

namespace player::platform {

std::string MouseTouchInput::keyName(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return name;
}

void MouseTouchInput::handle(const SDL_Event& event, eng::Input& input, const ToVirtual& toVirtual,
                             KitOverlays* overlays, glm::vec2 screen) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN: {
            const glm::vec2 p = toVirtual({float(event.button.x), float(event.button.y)});
            if (event.button.button != SDL_BUTTON_LEFT) {
                // Right is button 1 and middle 2, as the game's mouse code numbers them.
                const int b = event.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
                if (event.button.button <= SDL_BUTTON_RIGHT) input.queueMouseButton(b, true);
                break;
            }
            if (overlays && overlays->press(p, screen)) {
                overlayHeld_ = true;
                break;
            }
            fingerDown_ = true;
            finger_ = p;
            input.queuePointer(p);
            input.queueTouch(0, eng::TouchPhase::Began, p);
            break;
        }
        case SDL_MOUSEBUTTONUP: {
            const glm::vec2 p = toVirtual({float(event.button.x), float(event.button.y)});
            if (event.button.button != SDL_BUTTON_LEFT) {
                const int b = event.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
                if (event.button.button <= SDL_BUTTON_RIGHT) input.queueMouseButton(b, false);
                break;
            }
            if (overlayHeld_) {
                overlayHeld_ = false;
                if (overlays) overlays->release(p, screen);
                break;
            }
            if (!fingerDown_) break;
            fingerDown_ = false;
            input.queuePointer(p);
            input.queueTouch(0, eng::TouchPhase::Ended, p);
            break;
        }
        case SDL_MOUSEMOTION: {
            const glm::vec2 p = toVirtual({float(event.motion.x), float(event.motion.y)});
            const glm::vec2 before = toVirtual({float(event.motion.x - event.motion.xrel),
                                                float(event.motion.y - event.motion.yrel)});
            // Relative motion either way: the window pixels moved, in virtual pixels.
            mouseDelta_ += p - before;
            if (locked_) break;
            input.queuePointer(p);
            if (fingerDown_ && p != finger_) {
                finger_ = p;
                input.queueTouch(0, eng::TouchPhase::Moved, p);
            }
            break;
        }
        case SDL_MOUSEWHEEL:
            wheel_ += event.wheel.preciseY;
            break;
        case SDL_KEYDOWN:
            if (event.key.repeat) break;
            held_.insert(keyName(event.key.keysym.sym));
            input.queueKey(keyName(event.key.keysym.sym), true);
            break;
        case SDL_KEYUP:
            held_.erase(keyName(event.key.keysym.sym));
            input.queueKey(keyName(event.key.keysym.sym), false);
            break;
        case SDL_WINDOWEVENT:
            // A finger cannot stay down on a window that lost the mouse for good.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && fingerDown_) {
                fingerDown_ = false;
                input.queueTouch(0, eng::TouchPhase::Ended, finger_);
            }
            break;
        default:
            break;
    }
}

void MouseTouchInput::beginFrame(eng::Input& input) {
    auto on = [this](const char* a, const char* b) {
        return held_.contains(a) || held_.contains(b) ? 1.0f : 0.0f;
    };
    input.setAxis("Horizontal", on("right", "d") - on("left", "a"));
    input.setAxis("Vertical", on("up", "w") - on("down", "s"));
    input.setAxis("Jump", held_.contains("space") ? 1.0f : 0.0f);
    // Mouse axes read as a phone game's: a tenth of the pixels moved, wheel in notches / 10.
    input.setAxis("Mouse X", mouseDelta_.x * 0.1f);
    input.setAxis("Mouse Y", mouseDelta_.y * 0.1f);
    input.setAxis("Mouse ScrollWheel", wheel_ * 0.1f);
    mouseDelta_ = glm::vec2(0.0f);
    wheel_ = 0.0f;
}

}  // namespace player::platform
