/*
 * Builds a JSON snapshot of a run by reading it. The runtime dump gathers the static fields, then
 * visits the objects and adds one entry for each from the object dump, which walks the components
 * and their reflected fields. Field values and poses go through the same value conversion, so they
 * are written alike.
 */
#include "player/Dump.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/data/ValueJson.h"

namespace player {

using nlohmann::json;

namespace {

// Through valueToJson so poses are rounded exactly like reflected fields.
json vec3Json(const glm::vec3& v) {
    return eng::data::valueToJson(eng::Value(v));
}

}  // namespace

json dumpObject(const eng::GameObject& object) {
    const eng::Transform& t = object.transform();
    json components = json::array();
    for (const auto& c : object.components()) {
        // The transform's data already is the object's pose.
        if (c.get() == &t) continue;
        // Starts as an empty object so that a component without fields dumps {} and not null.
        json fields = json::object();
        for (const eng::FieldInfo* f : c->type().instanceFields()) {
            fields[f->name] = eng::data::valueToJson(f->get(c.get()));
        }
        components.push_back(
            {{"type", c->type().name}, {"enabled", c->enabled()}, {"fields", std::move(fields)}});
    }
    // The JSON library reads a list of pairs that each start with a string as an object. An object
    // without a scene gets null there.
    return {
        {"path", object.path()},
        {"name", object.name()},
        {"tag", object.tag()},
        {"scene", object.scene() ? json(object.scene()->name()) : json()},
        {"active", object.activeSelf()},
        {"activeInHierarchy", object.activeInHierarchy()},
        {"position", vec3Json(t.position())},
        {"rotation", vec3Json(t.eulerAngles())},
        {"localPosition", vec3Json(t.localPosition())},
        {"localRotation", vec3Json(t.localEulerAngles())},
        {"scale", vec3Json(t.localScale())},
        {"components", std::move(components)},
    };
}

json dumpRuntime(const eng::Runtime& runtime) {
    json statics = json::object();
    for (const auto& [name, field] : runtime.types().staticFields()) {
        // A static belongs to no instance, hence the null.
        statics[name] = eng::data::valueToJson(field->get(nullptr));
    }
    json objects = json::array();
    runtime.forEachObject([&](eng::GameObject& o) { objects.push_back(dumpObject(o)); });
    // Time is rounded to six decimals: 1.23456789 becomes 1.234568.
    return {
        {"scene", runtime.activeScene().name()},
        {"frame", runtime.time().frameCount},
        {"time", std::round(runtime.time().time * 1e6) / 1e6},  // as the trace stamps it
        {"statics", std::move(statics)},
        {"cursor",
         {{"visible", runtime.cursor().visible()}, {"locked", runtime.cursor().locked()}}},
        {"objects", std::move(objects)},
    };
}

}  // namespace player
