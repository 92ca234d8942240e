// colorScript: dresses a scene's slimes in the material of the colour chosen earlier in the run
// (`SelectColor::colorVal`), once, when the scene starts.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflect.h"
#include "engine/core/Script.h"
#include "engine/render/Material.h"

namespace game {

class colorScript : public eng::Script {
  public:
    static void reflect(eng::Reflect<colorScript>& r);

    /// Material for each colour number.
    std::vector<std::shared_ptr<eng::Material>> slimeMat;
    /// The objects to dress; each carries a renderer.
    std::vector<eng::Ref<eng::GameObject>> slime;

    void start() override;
};

}  // namespace game
