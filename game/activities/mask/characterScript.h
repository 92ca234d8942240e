// characterScript: the character scene. The mask made in the mask-making activity, in the
// chosen mask's material, comes up before a round jelly character; a held button wraps it on;
// then the skin under some masks fades, the hair hides, and the peel handle takes it off.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflect.h"
#include "engine/core/Script.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/activities/shared/SceneParts.h"

namespace game {

class characterScript : public eng::Script {
  public:
    static void reflect(eng::Reflect<characterScript>& r);

    /// The mask before it is put on; blend shape 0 wraps it onto the face.
    eng::Ref<eng::SkinnedMeshRenderer> mask1;
    /// The mask as worn, hidden until the wrap ends.
    eng::Ref<eng::SkinnedMeshRenderer> mask2;
    /// Held to wrap; shown once the mask has come up.
    eng::Ref<eng::GameObject> b1Btn;
    /// Tapped to bring the mask up.
    eng::Ref<eng::GameObject> mask1btn;
    eng::Ref<eng::GameObject> eyes;
    /// Hidden once the mask is on.
    eng::Ref<eng::GameObject> hair;
    /// Per mask: the skin shown with it.
    std::vector<eng::Ref<eng::GameObject>> skinObj;
    /// Per mask: its material.
    std::vector<std::shared_ptr<eng::Material>> maskColor;
    bool b1Move = false;  ///< the wrap button is held
    float bVal = 0.0f;    ///< the wrap's weight
    eng::Ref<eng::AudioSource> slimeS;

    /// The panel that ends the activity (Next, Home), shown once the peeled mask has gone.
    eng::Ref<eng::GameObject> activityPanel;

    void start() override;
    void update() override;

    void moveMask();
    void playBlend1();
    void stopBlend1();
    /// The peeled mask has slid off: the activity is over.
    void maskPeeled();

  private:
    /// The mask shown: maskVal, or the first for a scene opened without a choice (0).
    int maskNumber() const;
    void maskUp();
    void wrapEnds();

    activity::SceneParts parts_{*this, "characterScript"};
};

}  // namespace game
