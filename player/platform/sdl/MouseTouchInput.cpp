/*
 * Translates SDL events into the engine's touches, pointer, mouse buttons, keys and axes. A press
 * goes to the overlays first; if they decline, it becomes a contact with a finger id, and later
 * moves and the lift look that contact up by its source. Sources without a contact produce no
 * touches, which is how a press taken by an overlay stays hidden until it ends. Mouse motion and
 * wheel add up across events and are turned into axes once per frame, so the events must be
 * handled before beginFrame().
 */
#include "player/platform/sdl/MouseTouchInput.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Input.h"
#include "player/platform/sdl/KitOverlays.h"

namespace player::platform {

std::string MouseTouchInput::keyName(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    // The cast to unsigned char matters: key names can hold non-ASCII bytes, and tolower is
    // undefined for negative values.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return name;
}

// Null when the source holds no touch. The pointer goes stale as soon as contacts_ grows or
// shrinks.
MouseTouchInput::Contact* MouseTouchInput::find(Source source) {
    for (Contact& c : contacts_) {
        if (c.source == source) return &c;
    }
    return nullptr;
}

// Ids are reused: with 0 and 1 down, lifting 0 makes the next press 0 again. The loop ends because
// only finitely many ids are taken.
int MouseTouchInput::freeFingerId() const {
    for (int id = 0;; ++id) {
        bool taken = false;
        for (const Contact& c : contacts_) taken = taken || c.fingerId == id;
        if (!taken) return id;
    }
}

void MouseTouchInput::press(Source source, glm::vec2 p, eng::Input& input, KitOverlays* overlays,
                            glm::vec2 screen) {
    if (find(source)) return;  // a repeated press of what is already down
    // Only one source at a time can hold an overlay. A second press is not offered to the
    // overlays, so it cannot replace the button already held; beside a mere banner it goes on to
    // the game.
    if (overlays && overlayHeld_) {
        // A second press while one holds an overlay: a full-screen one keeps the game covered.
        if (overlays->modal()) return;
    } else if (overlays && overlays->press(p, screen)) {
        overlayHeld_ = true;
        overlayHolder_ = source;
        return;
    }
    const int id = freeFingerId();
    contacts_.push_back({source, id, p});
    // Only the mouse moves the pointer, and it does so before the touch is queued, so the position
    // is ahead of the press in the queue.
    if (source.mouse) input.queuePointer(p);
    input.queueTouch(id, eng::TouchPhase::Began, p);
}

// A source held by an overlay has no contact, so its drags end here. An unchanged position queues
// nothing.
void MouseTouchInput::move(Source source, glm::vec2 p, eng::Input& input) {
    Contact* c = find(source);
    if (!c || c->at == p) return;
    c->at = p;
    input.queueTouch(c->fingerId, eng::TouchPhase::Moved, p);
}

// The holder of an overlay is checked first, because its lift belongs to the overlay and must not
// reach the game. A lift with no contact, such as one whose press was swallowed or whose touch
// ended on focus loss, is ignored.
void MouseTouchInput::lift(Source source, glm::vec2 p, eng::Input& input, KitOverlays* overlays,
                           glm::vec2 screen) {
    if (overlayHeld_ && overlayHolder_ == source) {
        overlayHeld_ = false;
        if (overlays) overlays->release(p, screen);
        return;
    }
    Contact* c = find(source);
    if (!c) return;
    if (source.mouse) input.queuePointer(p);
    input.queueTouch(c->fingerId, eng::TouchPhase::Ended, p);
    // The pointer difference gives the contact's index. This comes last because it invalidates c.
    contacts_.erase(contacts_.begin() + (c - contacts_.data()));
}

void MouseTouchInput::handle(const SDL_Event& event, eng::Input& input, const ToVirtual& toVirtual,
                             KitOverlays* overlays, glm::vec2 screen) {
    const Source mouse{true, 0};
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL's copy of a finger as the mouse: the finger itself is already a touch.
            if (event.button.which == SDL_TOUCH_MOUSEID) break;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            const glm::vec2 p = toVirtual({float(event.button.x), float(event.button.y)});
            if (event.button.button != SDL_BUTTON_LEFT) {
                // Right is button 1 and middle 2, as the game's mouse code numbers them.
                const int b = event.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
                // SDL numbers middle 2 and right 3, so the side buttons above them are dropped.
                // These buttons do not pass through the overlays.
                if (event.button.button <= SDL_BUTTON_RIGHT) input.queueMouseButton(b, down);
                break;
            }
            if (down) {
                press(mouse, p, input, overlays, screen);
            } else {
                lift(mouse, p, input, overlays, screen);
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            const glm::vec2 p = toVirtual({float(event.motion.x), float(event.motion.y)});
            // Both ends are converted and then subtracted, so any fixed offset in the mapping
            // cancels while its scale and flipped y axis remain.
            const glm::vec2 before = toVirtual({float(event.motion.x - event.motion.xrel),
                                                float(event.motion.y - event.motion.yrel)});
            // Relative motion either way: the window pixels moved, in virtual pixels.
            mouseDelta_ += p - before;
            // The delta is already counted, so a locked pointer still turns the mouse axes while
            // its position and touch stay put.
            if (locked_) break;
            input.queuePointer(p);
            move(mouse, p, input);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Fingers arrive as fractions, which mean nothing without a window size. In an 800 x
            // 600 window, (0.5, 0.25) becomes (400, 150) before conversion.
            if (windowSize_.x <= 0.0f || windowSize_.y <= 0.0f) break;
            const Source finger{false, event.tfinger.fingerId};
            const glm::vec2 p =
                toVirtual(glm::vec2(event.tfinger.x, event.tfinger.y) * windowSize_);
            if (event.type == SDL_FINGERDOWN) {
                press(finger, p, input, overlays, screen);
            } else if (event.type == SDL_FINGERMOTION) {
                move(finger, p, input);
            } else {
                lift(finger, p, input, overlays, screen);
            }
            break;
        }
        case SDL_MOUSEWHEEL:
            wheel_ += event.wheel.preciseY;
            break;
        case SDL_KEYDOWN:
            // Auto-repeat is dropped so that a held key reaches the game as a single press.
            if (event.key.repeat) break;
            held_.insert(keyName(event.key.keysym.sym));
            input.queueKey(keyName(event.key.keysym.sym), true);
            break;
        case SDL_KEYUP:
            held_.erase(keyName(event.key.keysym.sym));
            input.queueKey(keyName(event.key.keysym.sym), false);
            break;
        case SDL_WINDOWEVENT:
            // Nothing stays down on a window that lost the pointer for good: a page sent to the
            // background may never hear its fingers lift.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Each touch ends where it was last seen. Clearing the list afterwards means a
                // late lift finds no contact and cannot end the touch twice.
                for (const Contact& c : contacts_) {
                    input.queueTouch(c.fingerId, eng::TouchPhase::Ended, c.at);
                }
                contacts_.clear();
            }
            break;
        default:
            break;
    }
}

void MouseTouchInput::beginFrame(eng::Input& input) {
    // Either key counts once, so holding both the arrow and its letter still gives 1, and opposite
    // directions cancel to 0.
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
    // The sums start again here; otherwise one movement would keep turning the axes in every later
    // frame.
    mouseDelta_ = glm::vec2(0.0f);
    wheel_ = 0.0f;
}

}  // namespace player::platform
