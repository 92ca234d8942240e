// Elements that take touches: buttons and drop-downs. The UI module sends them pointer down,
// pointer up and click; they keep a pressed state the renderer shows as a tint.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Value.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UiEvent.h"

namespace eng {

class Runtime;

class Selectable : public Component {
  public:
    bool interactable = true;  ///< false: drawn greyed, blocks touches, sends nothing
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    /// A touch that began on it is down and over it.
    bool pressed() const { return pressed_; }
    /// The tint the renderer multiplies the element's graphic by.
    Color tint() const;

    // ---- sent by the UI module ----
    virtual void pointerDown() {}
    virtual void pointerUp() {}
    virtual void click() {}

    /// A press held while the element goes inactive or is disabled is dropped: its finger's
    /// lift sends no pointer up and no click, even when the element is back by then (a hold
    /// button hidden and shown again must not count a release it already had).
    void onDisable() override;

  protected:
    Selectable() = default;

  private:
    friend class UI;
    bool pressed_ = false;
    unsigned disables_ = 0;  ///< times it went inactive or was disabled; a press keeps the count
};

class Button : public Selectable {
  public:
    UiEvent onPointerDown;  ///< when a touch begins on the button
    UiEvent onPointerUp;    ///< when that touch ends or is cancelled, wherever it is
    UiEvent onClick;        ///< when it ends over the button it began on

    void pointerDown() override;
    void pointerUp() override;
    /// Runs the click bindings (scripts may call it to click from code).
    void click() override;
    /// Checks the bindings once the scene is built, so a broken one shows at load.
    void awake() override;

  private:
    std::string where(const char* event) const;
};

class Dropdown : public Selectable {
  public:
    std::vector<std::string> options;
    float itemHeight = 0.0f;  ///< pixels per option row when open; 0: the drop-down's height
    /// Called with the new index (an int) whenever the value changes by touch or setValue.
    UiEvent onValueChanged;

    /// The chosen option's index (within the options when there are any).
    int value() const;
    /// Changes the value (kept within the options) and calls onValueChanged when it changed.
    void setValue(int index);
    /// Changes the value without calling anyone (for scene data and restoring state).
    void setValueWithoutNotify(int index) { value_ = index; }
    /// The options list is shown (a click opens it; choosing or touching elsewhere closes it).
    bool expanded() const { return expanded_; }
    void setExpanded(bool open) { expanded_ = open && !options.empty(); }
    /// Screen rect of option row `i` while open: stacked downward from the drop-down's bottom.
    Rect optionRect(int i) const;

    void click() override { setExpanded(!expanded_); }
    void awake() override;
    void onEnable() override;
    void onDisable() override;

  private:
    int value_ = 0;
    bool expanded_ = false;
};

/// The runtime's enabled drop-downs whose lists are open, in search order: they draw over
/// everything and take touches first.
std::vector<Dropdown*> openDropdowns(const Runtime& runtime);

}  // namespace eng
