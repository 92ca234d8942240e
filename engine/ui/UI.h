// The UI module: in phase 5, before the scripts' updates, it hit-tests the frame's touches
// against the topmost element that takes touches and sends pointer down, pointer up and click
// to buttons and drop-downs. The touches stay in Input, so scripts see a UI press too.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Selectable.h"

namespace eng {

class UI final : public RuntimeModule {
  public:
    /// Not owned; add with runtime.addModule(ui) and remove it before it goes away.
    explicit UI(Runtime& runtime) : runtime_(runtime) {}

    void uiEvents() override;

    /// What a touch at `px` would hit: the topmost active element that takes touches (a
    /// raycast-target graphic or an enabled selectable, on an enabled canvas), or null.
    GameObject* raycast(glm::vec2 px) const;
    /// The selectable a touch at `px` goes to (the hit element or its nearest selectable
    /// ancestor), or null when nothing, or something that takes no events, is on top.
    Selectable* selectableAt(glm::vec2 px) const;
    /// True from the frame a touch of finger `fingerId` began on something the UI took (a
    /// button, a drop-down, a touch that closed an open list) through the frame it ends, so
    /// gestures and scripts after phase 5 can leave a UI press alone.
    bool tookTouch(int fingerId) const { return taken_.contains(fingerId); }

  private:
    struct Press {
        Ref<Selectable> target;
        int option = -1;        ///< a drop-down row pressed while the list is open
        unsigned disables = 0;  ///< the target's count when the press began
    };
    void began(const Touch& touch);
    void moved(const Touch& touch);
    void ended(const Touch& touch);

    Runtime& runtime_;
    std::map<int, Press> presses_;  ///< by finger
    std::set<int> taken_;           ///< fingers whose press began on pressable UI
    std::vector<int> released_;     ///< taken fingers that ended this frame: dropped next frame
};

/// Registers Canvas, UIRect, Graphic, Image, Text, Selectable, Button and Dropdown. Call
/// after registerRender.
void registerUi(TypeRegistry& registry);

}  // namespace eng
