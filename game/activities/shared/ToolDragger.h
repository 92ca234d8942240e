// ToolDragger: the slime shaped by pulling its handles. It dresses the slime in the chosen
// colour, finds the handle a touch begins on, switches that handle's drag proxy on for as long
// as the touch lasts (the gesture kit's drag on the proxy moves it) and plays the slime sound
// while a handle is held. Each handle's BlendTracker turns its proxy's height into a weight.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflect.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace game {

class ToolDragger : public eng::Script {
  public:
    static void reflect(eng::Reflect<ToolDragger>& r);

    /// The drag proxy (child 0) of the handle held now or last.
    eng::Ref<eng::GameObject> Velk;
    /// Filled by the scene; the dragger does not read it.
    std::vector<eng::Ref<eng::Transform>> parents;
    /// The slime; dressed in slimeMat[colorVal] at start.
    eng::Ref<eng::SkinnedMeshRenderer> selectedBlend;
    /// Blend-shape number of the handle held now or last.
    int blendIndex = 0;
    /// From the frame a touch begins on a handle until the first touch ends; every
    /// BlendTracker reads it.
    bool isSelected = false;
    /// Played while a handle is held.
    eng::Ref<eng::AudioSource> slimeS;
    /// Material for each colour number.
    std::vector<std::shared_ptr<eng::Material>> slimeMat;

    void start() override;
    void update() override;

    /// The number a handle's name stands for: a decimal integer, the whole name; else none.
    static std::optional<int> nameNumber(std::string_view name);

  private:
    /// The blend-shape number `handle` drives, or none when it is no handle: its name is not a
    /// number within the slime's blend shapes, or it has no drag proxy at child 0.
    std::optional<int> handleOf(const eng::GameObject& handle) const;

    bool saidNoCamera_ = false;
    bool saidNoPhysics_ = false;
    bool saidNoSound_ = false;
};

}  // namespace game
