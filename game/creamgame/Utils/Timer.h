// Timer: calls back after a delay of game time; made on first use and kept across scenes.
#pragma once

#include <functional>

#include "engine/core/Routine.h"
#include "engine/core/Script.h"

namespace Utils {

class Timer : public eng::Script {
  public:
    static void reflect(eng::Reflect<Timer>&) {}

    /// The loaded scenes' timer, else a new object "Timer" with one. Found anew on each call.
    static Timer& Instance(eng::Runtime& runtime);
    void awake() override { runtime().dontDestroyOnLoad(gameObject()); }
    /// Calls `callback` (when set) after `time` seconds of scaled game time.
    eng::RoutineId TimerWait(float time, std::function<void()> callback);

  private:
    eng::Routine WaitForAction(float seconds, std::function<void()> callback);
};

}  // namespace Utils
