// The usual bench for engine core tests: a registry with the probes, a runtime, the hook
// record and a log recorder, plus frame helpers.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "tests/support/HookRecord.h"

namespace test {

inline constexpr float kFrame = 1.0f / 60.0f;

class CoreFixture : public ::testing::Test {
  protected:
    CoreFixture() { registerProbes(types); }

    /// A new active object with a Probe, hooks run.
    Probe& probe(std::string name, eng::Transform* parent = nullptr) {
        return runtime.createObject(std::move(name), parent).addComponent<Probe>();
    }
    void step(int frames = 1, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) runtime.step(dt);
    }
    /// Runs one frame and returns what the probes recorded during it.
    Lines frame(float dt = kFrame) {
        record.clear();
        runtime.step(dt);
        return record.take();
    }
    long long frameCount() const { return runtime.time().frameCount; }

    // Declared in this order so that the runtime's teardown hooks still find the record.
    eng::TypeRegistry types;
    HookRecord record;
    eng::Runtime runtime{types};
    eng::LogRecorder logs{runtime.log()};
};

}  // namespace test
