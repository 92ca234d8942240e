/*
 * Turns the events queued between frames into the state that scripts read during one frame. The
 * queue methods only append; beginFrame() clears the one-frame flags, then applies touches,
 * buttons, keys and the pointer, and last lets finger 0 act as the mouse. Events that can't share
 * a frame with an earlier one go back into their queue for the next call.
 */
#include "engine/core/Input.h"

#include <algorithm>
#include <unordered_set>

namespace eng {

std::string_view toString(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "began";
        case TouchPhase::Moved:
            return "moved";
        case TouchPhase::Stationary:
            return "stationary";
        case TouchPhase::Ended:
            return "ended";
        case TouchPhase::Canceled:
            return "canceled";
    }
    return "?";
}

const Touch& Input::getTouch(int i) const {
    static const Touch none{-1, TouchPhase::Canceled, {}, {}};
    // The shared dummy has finger -1, so callers get a valid reference even when there are no
    // touches.
    if (i < 0 || i >= touchCount()) return none;
    return touches_[static_cast<std::size_t>(i)];
}

float Input::getAxis(std::string_view name) const {
    auto it = axes_.find(std::string(name));
    return it == axes_.end() ? 0.0f : it->second;
}

void Input::queueTouch(int fingerId, TouchPhase phase, glm::vec2 position) {
    pendingTouches_.push_back({fingerId, phase, position});
}

void Input::queueMouseButton(int button, bool down) {
    // beginFrame() uses the number as an index into mouse_ without a check, so only 0 to 2 may
    // enter the queue.
    if (button < 0 || button >= 3) return;
    pendingButtons_.push_back({button, down});
}

void Input::queueKey(std::string key, bool down) {
    pendingKeys_.push_back({std::move(key), down});
}

void Input::beginFrame() {
    for (auto& b : mouse_) b.down = b.up = false;
    keysDown_.clear();
    keysUp_.clear();

    // Ended touches stay readable for the frame in which they end and are dropped at the start of
    // the next, before a new touch of the same finger is looked up.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }

    // A press and a release of the same finger, button or key that arrive within one frame
    // are split over two frames, so a quick click is never lost.
    // Once one event of a finger, button or key waits for the next frame, every later event
    // of it waits too, so that their order is kept.
    std::vector<TouchEvent> laterTouches;
    // Finger ids by what this call has done with them: begun, ended, or held back for the next
    // frame.
    std::unordered_set<int> began, ended, waiting;
    for (const auto& e : pendingTouches_) {
        auto it = std::find_if(touches_.begin(), touches_.end(),
                               [&](const Touch& t) { return t.fingerId == e.fingerId; });
        if (ended.contains(e.fingerId) || waiting.contains(e.fingerId)) {
            laterTouches.push_back(e);
            waiting.insert(e.fingerId);
            continue;
        }
        const bool isEnd = e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled;
        if (it == touches_.end()) {
            if (isEnd) continue;  // the end of a touch we never saw begin
            // A finger not yet known starts as Began whatever phase was queued, so a lone Moved
            // also opens a touch.
            touches_.push_back({e.fingerId, TouchPhase::Began, e.position, {}});
            began.insert(e.fingerId);
            continue;
        }
        if (e.phase == TouchPhase::Began) {
            *it = {e.fingerId, TouchPhase::Began, e.position, {}};
            began.insert(e.fingerId);
            continue;
        }
        if (isEnd && began.contains(e.fingerId)) {
            laterTouches.push_back(e);
            waiting.insert(e.fingerId);
            continue;
        }
        // Several moves in one frame add up: x going from 10 to 13 to 15 gives a delta of 5.
        it->deltaPosition += e.position - it->position;
        it->position = e.position;
        if (began.contains(e.fingerId)) continue;  // stays Began for this frame
        it->phase = e.phase;
        if (isEnd) ended.insert(e.fingerId);
    }
    pendingTouches_ = std::move(laterTouches);

    std::vector<ButtonEvent> laterButtons;
    std::array<bool, 3> buttonWaits{};
    for (const auto& e : pendingButtons_) {
        const auto index = static_cast<std::size_t>(e.button);
        Button& b = mouse_[index];
        // A press waits if a release was applied this frame, and a release if a press was. Down,
        // up, down queued together thus take three frames, one event in each.
        if (buttonWaits[index] || (e.down ? b.up : b.down)) {
            laterButtons.push_back(e);
            buttonWaits[index] = true;
        } else if (e.down) {
            // A press of a button already held changes nothing, so down is not reported again.
            if (!b.held) b.held = b.down = true;
        } else if (b.held) {
            b.held = false;
            b.up = true;
        }
    }
    pendingButtons_ = std::move(laterButtons);

    std::vector<KeyEvent> laterKeys;
    std::set<std::string, std::less<>> keyWaits;
    for (auto& e : pendingKeys_) {
        if (keyWaits.contains(e.key) ||
            (e.down ? keysUp_.contains(e.key) : keysDown_.contains(e.key))) {
            keyWaits.insert(e.key);
            laterKeys.push_back(std::move(e));
        } else if (e.down) {
            // insert() reports false for a key already held, so auto-repeat gives no second
            // key-down.
            if (keysHeld_.insert(e.key).second) keysDown_.insert(e.key);
        } else if (keysHeld_.erase(e.key) > 0) {
            keysUp_.insert(e.key);
        }
    }
    pendingKeys_ = std::move(laterKeys);

    if (hasPendingPointer_) {
        pointer_ = pendingPointer_;
        hasPendingPointer_ = false;
    }
    // Runs after the queued mouse events and pointer, so finger 0 overrides the pointer. The
    // checks of held keep a button that is already down from being pressed again.
    if (simulateMouseWithTouches) {
        for (const auto& t : touches_) {
            if (t.fingerId != 0) continue;
            pointer_ = t.position;
            Button& b = mouse_[0];
            if (t.phase == TouchPhase::Began && !b.held) b.held = b.down = true;
            if ((t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) && b.held) {
                b.held = false;
                b.up = true;
            }
        }
    }
}

}  // namespace eng
