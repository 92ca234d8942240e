// BlendTracker: one per handle of the slime. Each frame it sets its blend shape's weight from
// the height of the handle's drag proxy, and while no handle is held it glides the proxy back
// to rest, so the slime relaxes a frame behind it.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Reflect.h"
#include "engine/core/Script.h"
#include "engine/render/Renderer.h"
#include "game/activities/shared/ToolDragger.h"

namespace game {

class BlendTracker : public eng::Script {
  public:
    static void reflect(eng::Reflect<BlendTracker>& r);

    /// The dragger whose isSelected holds every handle still.
    eng::Ref<ToolDragger> h;
    /// The blend shape this handle drives: its own name as a number, set at start.
    int blendIndex = 0;
    /// The slime whose blend shape it drives.
    eng::Ref<eng::SkinnedMeshRenderer> blendShape;

    void start() override;
    void update() override;

  private:
    /// Said once why this tracker cannot work (a bad name or index, no proxy); it then idles.
    void idle(const std::string& why);

    bool idle_ = false;
};

}  // namespace game
