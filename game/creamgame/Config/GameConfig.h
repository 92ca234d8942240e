// GameConfig: the cream game's two tuning values, shared by every scene of the run.
#pragma once

#include "engine/core/Reflect.h"

namespace Config {

struct GameConfig {
    static void reflect(eng::Reflect<GameConfig>& r) {
        r.staticField("SMOOTHNESS", &SMOOTHNESS).staticField("MACHINE_SPEED", &MACHINE_SPEED);
    }
    /// Least seconds of machine movement between two dropped pieces (smaller: denser cream).
    static inline float SMOOTHNESS = 0.00001f;
    /// Spline distance per second; read once when a machine starts.
    static inline float MACHINE_SPEED = 5.0f;
};

}  // namespace Config
