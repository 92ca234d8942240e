/*
 * Finds or makes a timer and runs each delayed callback as a coroutine of its own.
 */
#include "game/creamgame/Utils/Timer.h"

namespace Utils {

Timer& Timer::Instance(eng::Runtime& runtime) {
    if (Timer* t = runtime.findObjectOfType<Timer>()) return *t;
    return runtime.createObject("Timer").addComponent<Timer>();
}

eng::RoutineId Timer::TimerWait(float time, std::function<void()> callback) {
    return startCoroutine(WaitForAction(time, std::move(callback)));
}

// Parameters are taken by value so the coroutine keeps its own callback across the wait.
eng::Routine Timer::WaitForAction(float seconds, std::function<void()> callback) {
    co_await eng::seconds(seconds);
    if (callback) callback();
}

}  // namespace Utils
