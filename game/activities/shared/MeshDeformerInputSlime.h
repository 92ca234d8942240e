// MeshDeformerInputSlime: the finger of the squish. While the primary pointer is held it casts
// a screen ray and pushes the MeshDeformerSlime it lands on, and it plays the sound of the
// scene object named "Squesh" while the dent is made, stopping it when the finger lifts.
#pragma once

#include "engine/core/Reflect.h"
#include "engine/core/Script.h"

namespace eng {
class AudioSource;
}

namespace game {

class MeshDeformerInputSlime : public eng::Script {
  public:
    static void reflect(eng::Reflect<MeshDeformerInputSlime>& r);

    /// Strength of the push each frame the pointer is held on a slime.
    float force = 10.0f;
    /// World units the push point sits off the surface, along the hit normal (outwards).
    float forceOffset = 0.1f;

    void update() override;

  private:
    void HandleInput();
    /// The audio source of "Squesh", looked up at each use (it may come and go), or null.
    eng::AudioSource* squeshSound(eng::GameObject& squesh);

    bool saidNoCamera_ = false;
    bool saidNoPhysics_ = false;
    bool saidNoSound_ = false;
};

}  // namespace game
