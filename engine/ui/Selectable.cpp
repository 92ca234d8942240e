/*
 * Turns pointer calls into event bindings for buttons, and keeps a drop-down's choice and option
 * rows. An enabled drop-down joins a list held per runtime, which openDropdowns filters so that UI
 * can offer a touch to open lists first.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/EnabledList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace eng {

Color Selectable::tint() const {
    if (!interactable) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

void Selectable::onDisable() {
    // A count, not a flag: an element disabled and enabled again during a press looks unchanged,
    // but its count no longer matches the one UI stored.
    ++disables_;
    pressed_ = false;
}

std::string Button::where(const char* event) const {
    return "Button " + gameObject().path() + ", " + event;
}

void Button::pointerDown() {
    onPointerDown.invoke(runtime(), where("onPointerDown"));
}
void Button::pointerUp() {
    onPointerUp.invoke(runtime(), where("onPointerUp"));
}
void Button::click() {
    onClick.invoke(runtime(), where("onClick"));
}

void Button::awake() {
    onPointerDown.check(runtime(), where("onPointerDown"), false);
    onPointerUp.check(runtime(), where("onPointerUp"), false);
    onClick.check(runtime(), where("onClick"), false);
}

// Clamped on reading because setValueWithoutNotify stores any index: a stored 7 with three options
// reads as 2.
int Dropdown::value() const {
    if (options.empty()) return value_;
    return std::clamp(value_, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::setValue(int index) {
    const int before = value();
    value_ = options.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options.size()) - 1);
    // Compared with what value() reported, so replacing a stored 7 by 2 with three options sends
    // nothing.
    if (value_ == before) return;
    const Value v(value_);
    onValueChanged.invoke(runtime(), "Dropdown " + gameObject().path() + ", onValueChanged", &v);
}

// Rows go down as y falls: with the bottom edge at 100 and rows of 30, row 1 spans 40 to 70.
Rect Dropdown::optionRect(int i) const {
    const UIRect* rect = gameObject().getComponent<UIRect>();
    const Rect own = rect ? rect->screenRect() : Rect{};
    const float h = itemHeight > 0 ? itemHeight : own.size().y;
    const float top = own.min.y - h * float(i);
    return {{own.min.x, top - h}, {own.max.x, top}};
}

void Dropdown::awake() {
    onValueChanged.check(runtime(), "Dropdown " + gameObject().path() + ", onValueChanged", true);
}

void Dropdown::onEnable() {
    EnabledList<Dropdown>::of(runtime()).add(*this);
}

void Dropdown::onDisable() {
    Selectable::onDisable();
    EnabledList<Dropdown>::of(runtime()).remove(*this);
}

std::vector<Dropdown*> openDropdowns(const Runtime& runtime) {
    std::vector<Dropdown*> open;
    for (Dropdown* d : EnabledList<Dropdown>::of(runtime).items()) {
        if (d->expanded()) open.push_back(d);
    }
    sortInTreeOrder(open);
    return open;
}

}  // namespace eng
