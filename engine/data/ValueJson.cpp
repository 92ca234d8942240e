/*
 * Converts between JSON and the engine's Value, steered by the type a field declares. Reading
 * enters at valueFromJson, which deals with lists and hands other kinds to scalarFromJson; records
 * and untyped values recurse from there. Object paths and asset names go through the caller's
 * RefResolver, so the same parsing serves any source of objects, and liveResolver supplies one
 * that looks in a running Runtime. Bad input comes back as an Error that each level prefixes with
 * its field or item. valueToJson and referencePath go the other way, and jsonNear compares two
 * JSON trees with a tolerance for numbers.
 */
#include "engine/data/ValueJson.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

#include "engine/core/DataFile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace eng::data {

using nlohmann::json;

namespace {

// Names the JSON kind next to an excerpt of the text, for the "found" half of an error. Signed,
// unsigned and floating numbers have separate type tags and share the default case.
std::string describe(const json& j) {
    const std::string text = jsonExcerpt(j);
    switch (j.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a bool (" + text + ")";
        case json::value_t::string:
            return "a string (" + text + ")";
        case json::value_t::array:
            return "a list (" + text + ")";
        case json::value_t::object:
            return "an object (" + text + ")";
        default:
            return "a number (" + text + ")";
    }
}

// Completes a message such as "expected true or false, found null". `what` has to be a noun phrase
// that reads on from "expected".
Error expected(std::string_view what, const json& found) {
    return Error{"expected " + std::string(what) + ", found " + describe(found)};
}

/// A number that fits a float: beyond its range it would read as infinity.
bool asFloat(const json& j, float& out) {
    // The range is tested on the double, before the cast, because converting a double outside the
    // float range is undefined in C++. On false `out` is left as it was.
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) return false;
    out = static_cast<float>(d);
    return true;
}

// Both counts are inclusive. A bad element is reported with the whole list rather than by itself,
// so the message shows the shape that was wanted against everything that was written.
Result<std::vector<float>> numbers(const json& j, std::size_t minCount, std::size_t maxCount,
                                   std::string_view what) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return expected(what, j);
    std::vector<float> out;
    for (const auto& e : j) {
        float f = 0.0f;
        if (!asFloat(e, f)) return expected(what, j);
        out.push_back(f);
    }
    return out;
}

// Returns -1 for a character that is no hex digit; colorFrom relies on that to refuse the string.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a list of 3 or 4 floats, or a hex string of 6 or 8 digits after the '#'. List channels are
// taken as written, with no clamp to 0..1, while hex channels always land in that range.
Result<Color> colorFrom(const json& j) {
    constexpr std::string_view what = "a colour ([r, g, b], [r, g, b, a] or \"#rrggbb\")";
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return expected(what, j);
        // Starts at opaque white, so a 7-character string leaves alpha at 1. "#ff8000" gives
        // 255/255 = 1, 128/255 = about 0.502, and 0.
        float channels[4] = {1, 1, 1, 1};
        // The allowed sizes, 7 and 9, are both odd, so s[i + 1] stays inside the string and c
        // never passes 3.
        for (std::size_t i = 1, c = 0; i < s.size(); i += 2, ++c) {
            const int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
            if (hi < 0 || lo < 0) return expected(what, j);
            channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return Color{channels[0], channels[1], channels[2], channels[3]};
    }
    auto n = numbers(j, 3, 4, what);
    if (!n) return Error{n.error()};
    const auto& v = n.value();
    return Color{v[0], v[1], v[2], v.size() == 4 ? v[3] : 1.0f};
}

Result<Value> anyFromJson(const json& j, const TypeRegistry& types, const RefResolver& resolver);

std::string recordName(const FieldType& type) {
    return type.record ? type.record->name : std::string("record");
}

// The record holds just the fields present in the JSON; absent ones are not filled in here. One
// unknown, static or read-only name fails the whole record.
Result<Value> recordFromJson(const json& j, const FieldType& type, const TypeRegistry& types,
                             const RefResolver& resolver) {
    if (!j.is_object() || !type.record) return expected("an object of " + recordName(type), j);
    auto out = std::make_shared<Value::Record>();
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldInfo* f = type.record->findField(it.key());
        if (!f || f->isStatic) return Error{"unknown field " + it.key()};
        if (f->readOnly) return Error{"field " + it.key() + " is read-only"};
        // Goes back through valueFromJson, not scalarFromJson, so that a record's field may itself
        // be a list. Nested failures build up a trail, as in "field a: item 2: expected a number,
        // found null".
        auto v = valueFromJson(it.value(), f->type, types, resolver);
        if (!v) return Error{"field " + it.key() + ": " + v.error()};
        out->fields.emplace_back(it.key(), std::move(v.value()));
    }
    return Value(std::move(out));
}

// Reads one value of any kind but List. The resolver's object and asset functions are called
// without a test for being set, so a caller whose data may hold references must supply both.
Result<Value> scalarFromJson(const json& j, const FieldType& type, const TypeRegistry& types,
                             const RefResolver& resolver) {
    switch (type.kind) {
        case ValueKind::Bool:
            if (!j.is_boolean()) return expected("true or false", j);
            return Value(j.get<bool>());
        case ValueKind::Int:
            // Must come before the is_number_integer test, which is also true for unsigned
            // numbers.
            if (j.is_number_unsigned()) {
                // Read as unsigned: above the range of a long long it would wrap to a small one.
                if (j.get<unsigned long long>() > INT32_MAX) return expected("an int in range", j);
                return Value(static_cast<int>(j.get<unsigned long long>()));
            }
            if (j.is_number_integer()) {
                const auto n = j.get<long long>();
                if (n < INT32_MIN || n > INT32_MAX) return expected("an int in range", j);
                return Value(static_cast<int>(n));
            }
            // Accepts a whole number written with a fraction: 3.0 becomes 3, while 3.5 is refused.
            // The 2e9 bound lies below INT32_MAX (2147483647), which keeps the cast from
            // overflowing.
            if (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>() &&
                std::fabs(j.get<double>()) < 2e9) {
                return Value(static_cast<int>(j.get<double>()));
            }
            return expected("an int", j);
        case ValueKind::Float: {
            float f = 0.0f;
            if (!asFloat(j, f))
                return expected(j.is_number() ? "a number in range" : "a number", j);
            return Value(f);
        }
        case ValueKind::String:
            // The match is exact, case included. A value that is not a string falls through to the
            // same error, which lists the permitted names.
            if (type.choices) {
                if (j.is_string()) {
                    for (const auto& c : *type.choices) {
                        if (c == j.get<std::string>()) return Value(c);
                    }
                }
                std::string names;
                for (const auto& c : *type.choices) names += (names.empty() ? "" : ", ") + c;
                return expected("one of " + names, j);
            }
            if (!j.is_string()) return expected("a string", j);
            return Value(j.get<std::string>());
        case ValueKind::Vec2: {
            auto n = numbers(j, 2, 2, "[x, y]");
            if (!n) return Error{n.error()};
            return Value(glm::vec2(n.value()[0], n.value()[1]));
        }
        case ValueKind::Vec3: {
            auto n = numbers(j, 3, 3, "[x, y, z]");
            if (!n) return Error{n.error()};
            return Value(glm::vec3(n.value()[0], n.value()[1], n.value()[2]));
        }
        case ValueKind::Vec4: {
            auto n = numbers(j, 4, 4, "[x, y, z, w]");
            if (!n) return Error{n.error()};
            const auto& v = n.value();
            return Value(glm::vec4(v[0], v[1], v[2], v[3]));
        }
        case ValueKind::Color: {
            auto c = colorFrom(j);
            if (!c) return Error{c.error()};
            return Value(c.value());
        }
        case ValueKind::Object: {
            // JSON null is a valid, empty reference and never reaches the resolver. The same holds
            // for assets below.
            if (j.is_null()) return Value(static_cast<Object*>(nullptr));
            if (!j.is_string()) return expected("a reference (a path such as \"/Bowl/slime\")", j);
            auto target = resolver.object(j.get<std::string>(), type);
            if (!target) return Error{target.error()};
            return Value(target.value());
        }
        case ValueKind::Asset: {
            if (j.is_null()) return Value(std::shared_ptr<Asset>());
            if (!j.is_string()) return expected("an asset name", j);
            auto asset = resolver.asset(j.get<std::string>(), type);
            if (!asset) return Error{asset.error()};
            return Value(asset.value());
        }
        case ValueKind::Record:
            return recordFromJson(j, type, types, resolver);
        case ValueKind::Any:
            return anyFromJson(j, types, resolver);
        // valueFromJson takes lists before calling here, so a List kind arrives only as the
        // element type of another list, and that is refused.
        case ValueKind::None:
        case ValueKind::List:
            break;
    }
    return Error{"this field's type cannot be read from a file"};
}

// With no declared type, the JSON's own form picks the kind: 3 becomes an int and 3.0 a float. An
// integer outside the int range is an error and does not turn into a float. Lists may nest and mix
// kinds here, unlike typed ones.
Result<Value> anyFromJson(const json& j, const TypeRegistry& types, const RefResolver& resolver) {
    switch (j.type()) {
        case json::value_t::null:
            return Value();
        case json::value_t::boolean:
            return Value(j.get<bool>());
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return scalarFromJson(j, FieldType{ValueKind::Int}, types, resolver);
        case json::value_t::number_float:
            return scalarFromJson(j, FieldType{ValueKind::Float}, types, resolver);
        case json::value_t::string:
            // Stays plain text even if it looks like a path. A reference has to be wrapped, as in
            // {"object": "/Bowl/slime"}.
            return Value(j.get<std::string>());
        case json::value_t::array: {
            Value::List list;
            for (std::size_t i = 0; i < j.size(); ++i) {
                auto v = anyFromJson(j[i], types, resolver);
                if (!v) return Error{"item " + std::to_string(i) + ": " + v.error()};
                list.push_back(std::move(v.value()));
            }
            return Value(std::move(list));
        }
        case json::value_t::object:
            // The size test refuses an object with further keys, which would otherwise be dropped
            // without a word.
            if (j.size() == 1 && j.contains("object")) {
                // Any object, or the component a ":Type" suffix names.
                return scalarFromJson(j["object"], FieldType{ValueKind::Object}, types, resolver);
            }
            if (j.size() == 1 && j.contains("asset")) {
                return scalarFromJson(j["asset"], FieldType{ValueKind::Asset}, types, resolver);
            }
            break;
        default:
            break;
    }
    return expected("a value, {\"object\": PATH} or {\"asset\": NAME}", j);
}

// Rounds in double, since a float cannot hold most short decimals: 0.1f widens to about
// 0.1000000015 and comes out as 0.1. Magnitudes below 0.0000005 become 0.
double roundFloat(float f) {
    // Six decimals: enough for any authored value, and stable in dumps.
    return std::round(static_cast<double>(f) * 1e6) / 1e6;
}

}  // namespace

Result<Value> valueFromJson(const json& j, const FieldType& type, const TypeRegistry& types,
                            const RefResolver& resolver) {
    if (type.kind != ValueKind::List) return scalarFromJson(j, type, types, resolver);
    const FieldType element = elementType(type);
    if (j.is_object() && j.size() == 1 && j.contains("childrenOf")) {
        // "The children of /X, in order": many pieces without a path each.
        if (element.kind != ValueKind::Object || !j["childrenOf"].is_string()) {
            return expected("a list; {\"childrenOf\": PATH} fills only lists of references", j);
        }
        // A resolver may leave `children` unset, in which case this form is reported as an error
        // instead of calling an empty function.
        if (!resolver.children) return Error{"{\"childrenOf\": ...} cannot be used here"};
        auto children = resolver.children(j["childrenOf"].get<std::string>(), element);
        if (!children) return Error{children.error()};
        Value::List list;
        list.reserve(children.value().size());
        for (Object* o : children.value()) list.emplace_back(o);
        return Value(std::move(list));
    }
    if (!j.is_array()) return expected("a list", j);
    Value::List list;
    list.reserve(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        // Item numbers in errors count from 0.
        auto v = scalarFromJson(j[i], element, types, resolver);
        if (!v) return Error{"item " + std::to_string(i) + ": " + v.error()};
        list.push_back(std::move(v.value()));
    }
    return Value(std::move(list));
}

// References and assets are written as a bare path or name, without the {"object": ...} wrapper.
// They read back as such only through a field of that kind; an Any field would take them as
// strings.
json valueToJson(const Value& value) {
    return std::visit(
        [](const auto& v) -> json {
            using T = std::decay_t<decltype(v)>;
            // The tests must be `if constexpr`: the lambda is compiled once per alternative, and
            // each branch is valid only for its own types.
            if constexpr (std::is_same_v<T, std::monostate>) {
                return nullptr;
            } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> ||
                                 std::is_same_v<T, std::string>) {
                return v;
            } else if constexpr (std::is_same_v<T, float>) {
                return roundFloat(v);
            } else if constexpr (std::is_same_v<T, glm::vec2>) {
                return json::array({roundFloat(v.x), roundFloat(v.y)});
            } else if constexpr (std::is_same_v<T, glm::vec3>) {
                return json::array({roundFloat(v.x), roundFloat(v.y), roundFloat(v.z)});
            } else if constexpr (std::is_same_v<T, glm::vec4>) {
                return json::array(
                    {roundFloat(v.x), roundFloat(v.y), roundFloat(v.z), roundFloat(v.w)});
            } else if constexpr (std::is_same_v<T, Color>) {
                return json::array(
                    {roundFloat(v.r), roundFloat(v.g), roundFloat(v.b), roundFloat(v.a)});
            } else if constexpr (std::is_same_v<T, Object*>) {
                if (!v) return nullptr;
                return referencePath(v);
            } else if constexpr (std::is_same_v<T, std::shared_ptr<Asset>>) {
                if (!v) return nullptr;
                return v->name;
            } else if constexpr (std::is_same_v<T, Value::List>) {
                json out = json::array();
                for (const auto& e : v) out.push_back(valueToJson(e));
                return out;
            } else {
                // What remains is the record pointer; a null one is written as {}.
                json out = json::object();
                if (v) {
                    for (const auto& [name, field] : v->fields) out[name] = valueToJson(field);
                }
                return out;
            }
        },
        value.data);
}

// A component is written as its owner's path, a colon and its type name. The recursion carries the
// "template:" mark of a template's object over to its components. Null, or an object of another
// class, gives an empty string.
std::string referencePath(const Object* object) {
    if (!object) return {};
    if (const auto* go = dynamic_cast<const GameObject*>(object)) {
        return go->isTemplate() ? "template:" + go->path() : go->path();
    }
    if (const auto* c = dynamic_cast<const Component*>(object)) {
        return referencePath(&c->gameObject()) + ":" + c->type().name;
    }
    return {};
}

namespace {

/// Splits "path:Type" into its parts.
std::pair<std::string_view, std::string_view> splitReference(std::string_view text) {
    // Splits at the last colon, so only the final part counts as the type. Without a colon the
    // type is empty and the whole text is the path.
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos) return {text, {}};
    return {text.substr(0, colon), text.substr(colon + 1)};
}

}  // namespace

// The three functions capture `runtime` by reference, so the resolver must not outlive it.
RefResolver liveResolver(Runtime& runtime) {
    RefResolver r;
    r.object = [&runtime](std::string_view text, const FieldType& type) -> Result<Object*> {
        auto [path, typeName] = splitReference(text);
        GameObject* object = nullptr;
        // A leading '/' means an object in the running game; any other text is taken as a prefab
        // name.
        if (!path.empty() && path.front() == '/') {
            object = runtime.find(path, true);
            if (!object) return Error{"no object at " + std::string(path)};
        } else {
            object = runtime.resources().loadPrefab(path);
            if (!object) return Error{"no prefab \"" + std::string(path) + "\""};
        }
        const TypeInfo* want = runtime.types().refTypeInfo(type);
        if (!typeName.empty()) {
            const TypeInfo* named = runtime.types().find(typeName);
            if (!named) return Error{"unknown type \"" + std::string(typeName) + "\""};
            // A suffix may only narrow what the field accepts. It then replaces the field's type,
            // so the lookup below searches for the narrower one.
            if (want && !named->isA(*want)) {
                return Error{std::string(typeName) + " is not a " + want->name};
            }
            want = named;
        }
        if (!want) return static_cast<Object*>(object);
        // The casts give both arms the common type Component*, which the conditional operator
        // needs.
        Component* c = want == runtime.types().of<Transform>()
                           ? static_cast<Component*>(&object->transform())
                           : object->getComponent(*want);
        if (!c) return Error{std::string(path) + " has no " + want->name};
        return static_cast<Object*>(c);
    };
    // Takes only paths that start with '/', never prefabs, and does not split off a ":Type"
    // suffix; the type comes from the list's element.
    r.children = [&runtime](std::string_view path,
                            const FieldType& element) -> Result<std::vector<Object*>> {
        GameObject* parent = runtime.find(path, true);
        if (path.empty() || path.front() != '/' || !parent) {
            return Error{"no object at " + std::string(path)};
        }
        const TypeInfo* want =
            element.refIsGameObject ? nullptr : runtime.types().refTypeInfo(element);
        std::vector<Object*> out;
        for (Transform* child : parent->transform().children()) {
            if (!want) {
                out.push_back(&child->gameObject());
                continue;
            }
            Component* c = want == runtime.types().of<Transform>()
                               ? static_cast<Component*>(child)
                               : child->gameObject().getComponent(*want);
            // One child without the component fails the whole list. Skipping it would shift later
            // entries, so that they no longer matched the order of the children.
            if (!c) return Error{child->gameObject().path() + " has no " + want->name};
            out.push_back(c);
        }
        return out;
    };
    r.asset = [&runtime](std::string_view name,
                         const FieldType& type) -> Result<std::shared_ptr<Asset>> {
        auto asset = runtime.resources().loadAsset(name);
        if (!asset) return Error{"no asset \"" + std::string(name) + "\""};
        const TypeInfo* want = runtime.types().refTypeInfo(type);
        // An asset without type information is refused when the field asks for a type, and
        // accepted when it asks for none.
        if (want && (!asset->type || !asset->type->isA(*want))) {
            return Error{"asset \"" + std::string(name) + "\" is not a " + want->name};
        }
        return asset;
    };
    return r;
}

// The tolerance is absolute, inclusive and applied to each number separately. Strings, bools and
// nulls must match exactly.
bool jsonNear(const json& a, const json& b, double tolerance) {
    // Comes before the type comparison because 1 and 1.0 carry different JSON types yet should
    // compare as numbers.
    if (a.is_number() && b.is_number()) {
        return std::fabs(a.get<double>() - b.get<double>()) <= tolerance;
    }
    if (a.type() != b.type()) return false;
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!jsonNear(a[i], b[i], tolerance)) return false;
        }
        return true;
    }
    if (a.is_object()) {
        // With equal sizes, finding each key of `a` in `b` proves that the key sets are the same.
        // contains has to run first, as operator[] on a const object requires the key to exist.
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it) {
            if (!b.contains(it.key()) || !jsonNear(it.value(), b[it.key()], tolerance)) {
                return false;
            }
        }
        return true;
    }
    return a == b;
}

}  // namespace eng::data
