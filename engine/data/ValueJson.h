// Reflected values to and from JSON: scene files, the runner's steps and the dump all speak
// this form. References are paths ("/Bowl/slime", "/Bowl/slime:AudioSource"); assets are
// named by their key or resource path.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/Reflect.h"
#include "engine/core/Result.h"

namespace eng {
class Runtime;
}

namespace eng::data {

/// How references and asset names inside a value are turned into objects.
struct RefResolver {
    /// `path` is the text of the reference; `type` the field's declared type (to pick the
    /// component when the path names only an object).
    std::function<Result<Object*>(std::string_view path, const FieldType& type)> object;
    std::function<Result<std::shared_ptr<Asset>>(std::string_view name, const FieldType& type)>
        asset;
    /// The children of the object at `path`, in order, each as `element` asks (the object,
    /// or its component of the element's type). May be empty: then lists cannot name
    /// children.
    std::function<Result<std::vector<Object*>>(std::string_view path, const FieldType& element)>
        children;
};

/// Reads a value of the declared type. Numbers may be ints for float fields; vectors are
/// arrays of 2, 3 or 4 numbers; colours [r, g, b] or [r, g, b, a] (0..1) or "#rrggbb[aa]";
/// references are path strings or null; records JSON objects of their fields; a list of
/// references may be {"childrenOf": PATH}. Errors say what was expected and what was found.
Result<Value> valueFromJson(const nlohmann::json& json, const FieldType& type,
                            const TypeRegistry& types, const RefResolver& resolver);

/// The JSON form of a value: references as their path (null when empty), assets by name.
nlohmann::json valueToJson(const Value& value);

/// "/a/b" for an object, "/a/b:Type" for a component.
std::string referencePath(const Object* object);

/// A resolver against the live scenes of a runtime: paths from a scene root, with an optional
/// ":Type"; assets by resource path. For the runner's steps.
RefResolver liveResolver(Runtime& runtime);

/// Structural equality with a tolerance for numbers (an int equals a float of the same value).
bool jsonNear(const nlohmann::json& a, const nlohmann::json& b, double tolerance = 1e-4);

}  // namespace eng::data
