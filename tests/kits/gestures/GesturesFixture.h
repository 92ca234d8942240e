// The bench for gesture kit tests: a runtime with physics, the UI and the gesture module in the
// game's order, a camera at the origin looking along +Z, boxes to touch built in code, and a
// record of the bindings called and of the kit's trace events.
#pragma once

#include <gtest/gtest.h>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Script.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/RegisterRender.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UI.h"
#include "kits/RegisterKits.h"
#include "kits/gestures/DragTranslate.h"
#include "kits/gestures/FingerDown.h"
#include "kits/gestures/FingerUp.h"
#include "kits/gestures/Gestures.h"
#include "kits/gestures/LocalPositionConstraint.h"
#include "kits/gestures/ManualTranslate.h"

namespace test {

/// Notes every binding it takes as "object.method".
struct GestureReceiver : eng::Script {
    static inline std::vector<std::string>* record = nullptr;
    void down() { record->push_back(name() + ".down"); }
    void up() { record->push_back(name() + ".up"); }
};

class GesturesFixture : public ::testing::Test {
  protected:
    static constexpr float kDt = 1.0f / 60.0f;

    GesturesFixture() {
        eng::registerPhysics(types);
        eng::registerRender(types);
        eng::registerAudio(types);
        eng::registerUi(types);
        kits::registerKits(types);
        types.add<GestureReceiver, eng::Script>("GestureReceiver")
            .method("down", &GestureReceiver::down)
            .method("up", &GestureReceiver::up);
        GestureReceiver::record = &calls;
        runtime.addModule(physics);
        runtime.addModule(ui);
        runtime.addModule(gestures);
        runtime.trace().addListener([this](const nlohmann::json& e) {
            if (e["kind"] == "gestures") events.push_back(e);
        });
        auto& cam = runtime.createObject("Camera");
        cam.setTag("MainCamera");
        camera = &cam.addComponent<eng::Camera>();
    }
    ~GesturesFixture() override {
        runtime.shutdown();
        runtime.removeModule(gestures);
        runtime.removeModule(ui);
        runtime.removeModule(physics);
        GestureReceiver::record = nullptr;
    }

    /// A box object with a box collider (switched on or off) at `position`.
    eng::GameObject& box(const std::string& name, glm::vec3 position, bool colliderOn = true,
                         glm::vec3 size = glm::vec3(1.0f), eng::Transform* parent = nullptr) {
        auto& o = runtime.createObject(name, parent);
        o.transform().setPosition(position);
        auto& c = o.addComponent<eng::BoxCollider>();
        c.setSize(size);
        c.setEnabled(colliderOn);
        return o;
    }
    /// Finger down and finger up components on `o`, bound to a receiver on `o` itself, so the
    /// record reads "Tool.down", "Tool.up".
    void bindFingers(eng::GameObject& o) {
        auto* r = o.getComponent<GestureReceiver>();
        if (!r) r = &o.addComponent<GestureReceiver>();
        o.addComponent<kits::gestures::FingerDown>().onFingerDown.addListener(*r, "down");
        o.addComponent<kits::gestures::FingerUp>().onFingerUp.addListener(*r, "up");
    }
    glm::vec2 screenOf(const glm::vec3& world) const {
        return glm::vec2(camera->worldToScreenPoint(world));
    }
    void touch(eng::TouchPhase phase, glm::vec2 at, int finger = 0) {
        runtime.input().queueTouch(finger, phase, at);
        runtime.step(kDt);
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) runtime.step(kDt);
    }
    /// Destroys every root object but the camera, for the next case of a table.
    void clear() {
        for (eng::GameObject* o : runtime.activeScene().rootObjects()) {
            if (o != &camera->gameObject()) runtime.destroy(*o);
        }
        step();
    }
    /// "op object" of every kit trace event, in order.
    std::vector<std::string> ops() const {
        std::vector<std::string> out;
        for (const auto& e : events) {
            out.push_back(
                e["op"].get<std::string>() + " " +
                (e["object"].is_null() ? std::string("null") : e["object"].get<std::string>()));
        }
        return out;
    }

    std::vector<std::string> calls;
    std::vector<nlohmann::json> events;
    eng::TypeRegistry types;
    eng::Physics physics;  // outlives the runtime, as it asks
    eng::Runtime runtime{types};
    eng::UI ui{runtime};
    kits::gestures::Gestures gestures{runtime};
    eng::LogRecorder logs{runtime.log()};
    eng::Camera* camera = nullptr;
};

using Strings = std::vector<std::string>;

}  // namespace test
