// Small example scripts that exercise the runner end to end (scene loading, references,
// scheduled calls, statics, logging) without any game code.
#pragma once

#include "engine/core/Script.h"

namespace eng {
class TypeRegistry;
}

namespace player {

/// Toggles `target` on and off every `interval` seconds and counts the toggles in `blinks`.
class Blinker : public eng::Script {
  public:
    eng::Ref<eng::GameObject> target;  ///< the object switched on and off; may be empty
    float interval = 1.0f;             ///< seconds between toggles, above 0
    static int blinks;                 ///< toggles of every Blinker since the last reset

    void start() override;
    /// Called by the scheduler every `interval` seconds.
    void blink();
    /// Counts from zero again, lights the target and restarts the rhythm from now.
    void reset();
};

/// Registers the example scripts.
void registerExampleScripts(eng::TypeRegistry& types);

}  // namespace player
