// VelkDownBlend: a peel handle. Its local position drives blend shape 0 of its parent's skinned
// mesh (x: local x × 100, y: local y × -100); a drag on the same object moves it. At 100 the
// handle goes: in "character" the peeled thing slides away, in "mask" the game moves on.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflect.h"
#include "engine/core/Script.h"
#include "engine/render/Renderer.h"

namespace game {

class VelkDownBlend : public eng::Script {
  public:
    static void reflect(eng::Reflect<VelkDownBlend>& r);

    /// The parent's skinned mesh, taken at start.
    eng::Ref<eng::SkinnedMeshRenderer> blend;
    bool x = false;  ///< local x drives the weight
    bool y = false;  ///< local y drives the weight
    eng::Ref<eng::AudioSource> slimeS;

    void start() override;
    void update() override;

  private:
    void soundWhileHeld();
    void peeled();
    bool toldNoMesh_ = false;
};

}  // namespace game
