// The frame clock scripts read. Game time is scaled by timeScale; a time scale of 0 stops
// routines' waits, scheduled calls, fixed steps and tweens.
#pragma once

namespace eng {

struct Time {
    float deltaTime = 0.0f;          ///< scaled seconds of this frame
    float unscaledDeltaTime = 0.0f;  ///< seconds of this frame as the front end measured them
    double time = 0.0;               ///< scaled seconds since start, this frame included
    double unscaledTime = 0.0;       ///< unscaled seconds since start
    float timeScale = 1.0f;          ///< 0..; set by scripts
    float fixedDeltaTime = 0.02f;    ///< seconds per fixed (physics) step
    long long frameCount = 0;        ///< frames run so far; the first frame is 1
};

/// Slack when comparing accumulated frame times to deadlines, so that 60 frames of 1/60 s
/// count as one second despite rounding.
inline constexpr double kTimeEpsilon = 1e-6;

}  // namespace eng
