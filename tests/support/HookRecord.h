// Lifecycle probes for engine tests: scripts that write each hook they receive, as
// "object.hook", into the record of the running test, so a test asserts on the order.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Script.h"

namespace test {

using Lines = std::vector<std::string>;

/// The record probes write to. The newest live record is current: probes reach it without
/// being handed it, because awake runs inside the call that creates them. With none alive
/// probes stay silent (benchmarks).
class HookRecord {
  public:
    HookRecord();
    ~HookRecord();
    HookRecord(const HookRecord&) = delete;
    HookRecord& operator=(const HookRecord&) = delete;

    static void write(std::string line);

    const Lines& lines() const { return lines_; }
    /// The lines so far; the record starts empty again.
    Lines take();
    void clear() { lines_.clear(); }

  private:
    static HookRecord*& current();
    HookRecord* previous_;
    Lines lines_;
};

/// The lines whose hook (the text after the last '.') is one of `hooks`.
Lines only(const Lines& lines, std::initializer_list<std::string_view> hooks);

/// The lines of one object ("A.start" and "A:Chime.start" are lines of "A").
Lines linesOf(std::string_view object, const Lines& lines);
Lines linesOf(std::initializer_list<std::string_view> objects, const Lines& lines);

/// Records every hook; a test adds behaviour to the later hooks through the callbacks.
struct Probe : eng::Script {
    int n = 0;
    float speed = 0.0f;
    std::string label;
    eng::Ref<eng::GameObject> target;
    eng::Ref<Probe> buddy;
    eng::Ref<eng::Transform> anchor;
    std::vector<eng::Ref<eng::GameObject>> items;

    std::function<void(Probe&)> whenStart, whenUpdate, whenLateUpdate, whenFixedUpdate, whenPing;

    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override {
        note("start");
        if (whenStart) whenStart(*this);
    }
    void update() override {
        note("update");
        if (whenUpdate) whenUpdate(*this);
    }
    void lateUpdate() override {
        note("lateUpdate");
        if (whenLateUpdate) whenLateUpdate(*this);
    }
    void fixedUpdate() override {
        note("fixedUpdate");
        if (whenFixedUpdate) whenFixedUpdate(*this);
    }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }

    // Reached by name only.
    void ping() {
        note("ping");
        if (whenPing) whenPing(*this);
    }
    void pong() { note("pong"); }
    void take(int value) { note("take " + std::to_string(value)); }
    void rename(std::string text) { note("rename " + text); }
    void setSpeed(float value) { note("setSpeed " + std::to_string(value)); }

    virtual void note(std::string_view hook) {
        HookRecord::write(name() + "." + std::string(hook));
    }
};

/// A second script kind, so that tests can tell two components of one object apart.
struct Chime : Probe {
    void note(std::string_view hook) override {
        HookRecord::write(name() + ":Chime." + std::string(hook));
    }
};

/// Registers Probe ("Probe") and Chime ("Chime", a Probe) with their fields and methods.
void registerProbes(eng::TypeRegistry& types);

/// A component of type T on an object of a tree under construction, with no hook run.
template <class T>
T& newHeld(eng::Runtime& runtime, eng::GameObject& object) {
    return static_cast<T&>(runtime.newComponent(object, *runtime.types().of<T>()));
}

}  // namespace test
