// rollSlime: the roll slime activity. Each colour press colours the next of seven slime rolls
// and unrolls it; after the seventh the colour panel goes away. Touching the slime squishes.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/core/Script.h"
#include "engine/render/Material.h"

namespace game {

class rollSlime : public eng::Script {
  public:
    static void reflect(eng::Reflect<rollSlime>& r);

    /// Colour button n colours its roll with entry n - 1.
    std::vector<std::shared_ptr<eng::Material>> slimeMat;
    /// A second palette the scene carries; the activity does not read it.
    std::vector<std::shared_ptr<eng::Material>> slimeColor;
    /// The rolls, coloured from entry 6 down to 0. Each has a skinned mesh whose blend shape 0
    /// is the rolled shape, its own audio source, and its still form as child 0 (hidden).
    std::vector<eng::Ref<eng::GameObject>> slimeObj;
    /// The next roll to colour: 6 at start, -1 once all seven are coloured, 7 once the colour
    /// panel has been put away.
    int objVal = 6;
    eng::Ref<eng::GameObject> colorPanel;
    /// Plays while a touch that began on the slime stays down.
    eng::Ref<eng::AudioSource> slimeS;

    /// Highest roll index; the count of rolls the activity is made for, less one.
    static constexpr int kFirstRoll = 6;
    /// The value of objVal once the panel is gone: past every roll, so no press can colour.
    static constexpr int kPanelGone = 7;

    void start() override;
    void update() override;
    /// Bound to the colour buttons; `clr` is 1-based.
    void selectColor(int clr);
    /// Unrolls `obj` one blend step a frame, from 100 down to -1, then swaps in its still form.
    eng::Routine playBlend(eng::Ref<eng::GameObject> obj);

  private:
    void squishOnTouch();
};

}  // namespace game
