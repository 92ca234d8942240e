// TriggerContoller: a zone of the demo scenes. Title zones show their title while the camera is
// inside; an end zone shows "YouWon" and puts the camera back; a repair zone mends the player's
// vehicle while it stands in it.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Reflect.h"
#include "engine/core/Script.h"

namespace game::demo {

class TriggerContoller : public eng::Script {
  public:
    static void reflect(eng::Reflect<TriggerContoller>& r);

    bool Trigger_Text1 = false;
    bool Trigger_Text2 = false;
    bool Trigger_Text3 = false;
    bool Trigger_Text4_End = false;
    bool Trigger_Repair = false;

    /// Where the end zone puts the camera back.
    static constexpr glm::vec3 kRestart{2.2f, 4.0f, -3.0f};
    static constexpr float kRepairSpeed = 0.5f;

    void onTriggerStay(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;

  private:
    void showTitle(const char* title);
    void say(const char* what);
    bool told_ = false;
};

}  // namespace game::demo
