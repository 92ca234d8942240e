#include "player/ExampleScripts.h"

#include <climits>
#include <string>

#include "engine/core/Reflect.h"

namespace player {

int Blinker::blinks = 0;

void Blinker::start() {
    invokeRepeating("blink", interval, interval);
}

void Blinker::blink() {
    if (eng::GameObject* t = target.get()) t->setActive(!t->activeSelf());
    // The count is a static a script or a test may set to anything: past the top it starts
    // again at 0 rather than overflowing.
    blinks = blinks == INT_MAX ? 0 : blinks + 1;
    log().info("blink " + std::to_string(blinks));
}

void Blinker::reset() {
    blinks = 0;
    if (eng::GameObject* t = target.get()) t->setActive(true);
    // Restarting the schedule makes the next blink a full interval away, so a script that
    // resets can predict every later toggle.
    cancelInvoke("blink");
    invokeRepeating("blink", interval, interval);
}

void registerExampleScripts(eng::TypeRegistry& types) {
    types.add<Blinker, eng::Script>("Blinker")
        .field("target", &Blinker::target)
        .field("interval", &Blinker::interval)
        .staticField("blinks", &Blinker::blinks)
        .method("blink", &Blinker::blink)
        .method("reset", &Blinker::reset);
}

}  // namespace player
