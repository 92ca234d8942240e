// sparkleGift: what the "Free sparkles!" video gives. The first screen's gift button sends it
// `giveSparkles`; for the rest of the run every scene holding one shows its glitter (twinkling
// dots on the first screen, glitter rising from the slime in the activities).
#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Script.h"

namespace game {

class sparkleGift : public eng::Script {
  public:
    static void reflect(eng::Reflect<sparkleGift>& r);

    /// Sparkles earned this run. Cross-scene state, never stored: the gift is a treat for the
    /// session, and its button offers it again on the next run.
    static inline bool sparkles = false;
    /// Shown while sparkles are earned. Each child's UI graphics fade in as it rises into place
    /// when given, and twinkle (fade down and back) when `twinkle` is set.
    std::vector<eng::Ref<eng::GameObject>> glitter;
    float twinkle = 0.0f;  ///< seconds of one twinkle of each glitter child; 0: they hold still

    void start() override;
    /// The reward: earns sparkles for the run and pops the glitter in with a chime.
    void giveSparkles();

  private:
    void showGlitter(bool pop);
};

}  // namespace game
