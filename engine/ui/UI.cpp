/*
 * Routes each touch of the frame to the UI element it belongs to and registers the UI types. A
 * touch that begins is hit-tested once, open drop-down lists first, and stored as a press under
 * its finger; later phases look that press up instead of choosing a new target. Bindings run in
 * the middle of this and may disable or destroy elements, so a press holds a Ref and the target's
 * disable count, and both are checked before the element is used again.
 */
#include "engine/ui/UI.h"

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace eng {

namespace {

// Ignores interactable, so a greyed button still blocks what lies under it. A disabled component
// counts for nothing, but another one on the same object can still take the touch.
bool takesTouches(const GameObject& object) {
    for (const auto& c : object.components()) {
        if (!c->enabled()) continue;
        if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->raycastTarget) return true;
        if (dynamic_cast<const Selectable*>(c.get())) return true;
    }
    return false;
}

}  // namespace

GameObject* UI::raycast(glm::vec2 px) const {
    // Draw order: by sorting order, then scene order; inside a canvas parents before
    // children and earlier siblings before later ones. The last hit in that order is on top.
    const std::vector<Canvas*> canvases = canvasesInDrawOrder(runtime_);
    GameObject* top = nullptr;
    // Each hit overwrites the one before, which leaves the topmost. An inactive object ends its
    // whole branch, while a child outside its parent's rect is still tested.
    std::function<void(GameObject&)> walk = [&](GameObject& object) {
        if (!object.activeInHierarchy()) return;
        const UIRect* rect = object.getComponent<UIRect>();
        if (rect && takesTouches(object) && rect->screenRect().contains(px)) top = &object;
        for (Transform* child : object.transform().children()) walk(child->gameObject());
    };
    for (Canvas* c : canvases) walk(c->gameObject());
    return top;
}

// Climbs from the hit object, so a touch on a button's label reaches the button. Only the topmost
// hit is followed: an image with no selectable above it gives null, even when a button lies
// beneath.
Selectable* UI::selectableAt(glm::vec2 px) const {
    for (GameObject* o = raycast(px); o;
         o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr) {
        for (Selectable* s : o->getComponents<Selectable>()) {
            if (s->enabled()) return s;
        }
        // Tested after the object's own selectables, so one on the canvas object itself still
        // counts, but the climb never leaves the canvas.
        if (o->getComponent<Canvas>()) break;
    }
    return nullptr;
}

void UI::uiEvents() {
    // Fingers that ended last frame are forgotten only now, which keeps tookTouch true for the
    // whole frame of their release.
    for (int id : released_) taken_.erase(id);
    released_.clear();
    const auto touches = runtime_.input().touches();
    // A copy: bound methods may load scenes or touch input state.
    const std::vector<Touch> frame(touches.begin(), touches.end());
    for (const Touch& t : frame) {
        switch (t.phase) {
            case TouchPhase::Began:
                began(t);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                moved(t);
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                ended(t);
                break;
        }
    }
}

void UI::began(const Touch& touch) {
    // Finger ids come back, so whatever an earlier touch left under this id must not leak into the
    // new one.
    presses_.erase(touch.fingerId);
    taken_.erase(touch.fingerId);
    const auto open = openDropdowns(runtime_);
    if (!open.empty()) {
        // Rows are tested before anything else because an open list draws on top. Where two lists
        // overlap, the first in tree order gets the touch.
        for (Dropdown* d : open) {
            for (int i = 0; i < static_cast<int>(d->options.size()); ++i) {
                if (d->optionRect(i).contains(touch.position)) {
                    presses_[touch.fingerId] = {Ref<Selectable>(d), i, d->disables_};
                    taken_.insert(touch.fingerId);
                    return;
                }
            }
        }
        // A touch beside an open list closes it and goes no further, as on phones.
        for (Dropdown* d : open) d->setExpanded(false);
        // This also covers a touch on the open drop-down itself: with no press stored, no click
        // follows that would toggle the list open again.
        taken_.insert(touch.fingerId);
        return;
    }
    Selectable* s = selectableAt(touch.position);
    // A greyed element swallows the touch without marking the finger as taken, so tookTouch stays
    // false for it.
    if (!s || !s->interactable) return;
    // Stored before pointerDown runs: if a binding disables the element, its count moves past the
    // one saved here and the release is dropped. The element may be gone after that call, so
    // nothing uses it afterwards.
    presses_[touch.fingerId] = {Ref<Selectable>(s), -1, s->disables_};
    taken_.insert(touch.fingerId);
    s->pressed_ = true;
    s->pointerDown();
}

void UI::moved(const Touch& touch) {
    auto it = presses_.find(touch.fingerId);
    // Row presses have no tint to update; their option is 0 or more, while a plain press has -1.
    if (it == presses_.end() || it->second.option >= 0) return;
    Selectable* s = it->second.target.get();
    // Sliding off clears the tint and sliding back restores it, but an element disabled since the
    // press began stays unpressed even if it is enabled again.
    if (s && s->disables_ == it->second.disables) s->pressed_ = selectableAt(touch.position) == s;
}

void UI::ended(const Touch& touch) {
    if (taken_.contains(touch.fingerId)) released_.push_back(touch.fingerId);
    auto it = presses_.find(touch.fingerId);
    if (it == presses_.end()) return;
    // Copied because the erase invalidates the iterator, and erased before any binding runs.
    const Press press = it->second;
    presses_.erase(it);
    Selectable* s = press.target.get();
    // Gone, hidden or disabled since the press began: the press went with it.
    if (!s || s->disables_ != press.disables || !s->isActiveAndEnabled()) return;
    if (press.option >= 0) {
        // The cast holds because began stores an option index only for drop-downs.
        auto* d = static_cast<Dropdown*>(s);
        if (touch.phase == TouchPhase::Ended &&
            d->optionRect(press.option).contains(touch.position)) {
            // Closed before the value changes, so onValueChanged handlers already see the list
            // shut.
            d->setExpanded(false);
            d->setValue(press.option);
        }
        return;
    }
    // A cancelled touch gets this far too: it clears the tint and sends pointer up, but the phase
    // test below keeps it from clicking.
    s->pressed_ = false;
    s->pointerUp();
    // The up binding may have destroyed, disabled or moved the element: ask again.
    s = press.target.get();
    if (!s || touch.phase != TouchPhase::Ended || !s->interactable || !s->isActiveAndEnabled())
        return;
    if (selectableAt(touch.position) == s) s->click();
}

void registerUi(TypeRegistry& registry) {
    registry.add<Canvas, Component>("Canvas").field("sortingOrder", &Canvas::sortingOrder);
    registry.add<UIRect, Component>("UIRect")
        .field("anchorMin", &UIRect::anchorMin)
        .field("anchorMax", &UIRect::anchorMax)
        .field("pivot", &UIRect::pivot)
        .field("anchoredPosition", &UIRect::anchoredPosition)
        .field("sizeDelta", &UIRect::sizeDelta);

    registry.add<Graphic, Component>("Graphic")
        .field("color", &Graphic::color)
        .field("raycastTarget", &Graphic::raycastTarget);
    // fillAmount goes through its setter, so loaded values are clamped as well.
    registry.add<Image, Graphic>("Image")
        .field("sprite", &Image::sprite)
        .field("imageType", &Image::imageType)
        .field("fillMethod", &Image::fillMethod)
        .property("fillAmount", &Image::fillAmount, &Image::setFillAmount)
        .field("fillClockwise", &Image::fillClockwise)
        .field("preserveAspect", &Image::preserveAspect);

    registry.add<Text, Graphic>("Text")
        .field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("font", &Text::font)
        .field("alignment", &Text::alignment);

    registry.add<Selectable, Component>("Selectable")
        .field("interactable", &Selectable::interactable)
        .field("normalColor", &Selectable::normalColor)
        .field("pressedColor", &Selectable::pressedColor)
        .field("disabledColor", &Selectable::disabledColor)
        .readOnly("pressed", &Selectable::pressed);

    registry.addRecord<UiBinding>("UiBinding");
    registry.add<Button, Selectable>("Button")
        .field("onPointerDown", &Button::onPointerDown)
        .field("onPointerUp", &Button::onPointerUp)
        .field("onClick", &Button::onClick)
        .method("click", &Button::click)
        .upgrade([](nlohmann::json& entry) {
            return upgradeEventKeys(entry, {"onPointerDown", "onPointerUp", "onClick"});
        });

    // The value property uses the silent setter, so loading a scene sends no onValueChanged;
    // scripts that want the event call the setValue method.
    registry.add<Dropdown, Selectable>("Dropdown")
        .field("options", &Dropdown::options)
        .field("itemHeight", &Dropdown::itemHeight)
        .property("value", &Dropdown::value, &Dropdown::setValueWithoutNotify)
        .field("onValueChanged", &Dropdown::onValueChanged)
        .method("setValue", &Dropdown::setValue)
        .readOnly("expanded", &Dropdown::expanded)
        .upgrade([](nlohmann::json& entry) { return upgradeEventKeys(entry, {"onValueChanged"}); });
}

}  // namespace eng
