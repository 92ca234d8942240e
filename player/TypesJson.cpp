#include "player/TypesJson.h"

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace player {

using nlohmann::json;

namespace {

/// A declared type as a harness needs it to make a value: the kind, and what narrows it.
json typeEntry(const eng::TypeRegistry& types, const eng::FieldType& type) {
    json out = {{"kind", eng::toString(type.kind)}};
    if (type.kind == eng::ValueKind::List) out["element"] = eng::toString(type.element);
    const eng::ValueKind scalar = type.scalar();
    if (scalar == eng::ValueKind::Object || scalar == eng::ValueKind::Asset) {
        out["ref"] = types.refTypeName(type);
    }
    if (scalar == eng::ValueKind::Record && type.record) out["record"] = type.record->name;
    if (type.choices) out["choices"] = *type.choices;
    return out;
}

const char* category(const eng::TypeInfo& type, const eng::TypeInfo* component) {
    if (type.isAsset) return "asset";
    if (type.isRecord) return "record";
    if (component && type.isA(*component)) return "component";
    return "statics";  // a plain class that only keeps game state
}

}  // namespace

json typesJson(const eng::TypeRegistry& types) {
    const eng::TypeInfo* component = types.of<eng::Component>();
    json list = json::array();
    for (const auto& type : types.types()) {
        json fields = json::array(), statics = json::array(), methods = json::array();
        for (const eng::FieldInfo& f : type->fields) {
            json entry = typeEntry(types, f.type);
            entry["name"] = f.name;
            if (f.isStatic) {
                statics.push_back(std::move(entry));
            } else {
                entry["readOnly"] = f.readOnly;
                fields.push_back(std::move(entry));
            }
        }
        for (const eng::MethodInfo& m : type->methods) {
            methods.push_back(
                {{"name", m.name},
                 {"arg",
                  m.argType.kind == eng::ValueKind::None ? json() : typeEntry(types, m.argType)},
                 {"routine", m.isRoutine}});
        }
        list.push_back({{"name", type->name},
                        {"category", category(*type, component)},
                        {"base", type->base ? json(type->base->name) : json()},
                        {"creatable", static_cast<bool>(type->create)},
                        {"fields", std::move(fields)},
                        {"methods", std::move(methods)},
                        {"statics", std::move(statics)}});
    }
    return {{"types", std::move(list)}};
}

}  // namespace player
