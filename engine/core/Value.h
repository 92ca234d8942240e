// Reflected values: what a script field holds, as scene files, instantiate, calls by name and
// the dump see it. A Value is transient: object links are plain pointers valid for the call.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <variant>
#include <vector>

namespace eng {

class Object;
class Asset;

/// RGBA colour, each channel 0..1 (not clamped).
struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    friend bool operator==(const Color&, const Color&) = default;
};

enum class ValueKind : unsigned char {
    None,
    Bool,
    Int,
    Float,
    String,
    Vec2,
    Vec3,
    Vec4,
    Color,
    Object,  ///< a game object or a component (see FieldType::refType)
    Asset,   ///< a shared asset (material, mesh, clip, sprite, prefab...)
    List,
};

std::string_view toString(ValueKind kind);

struct Value {
    using List = std::vector<Value>;
    std::variant<std::monostate, bool, int, float, std::string, glm::vec2, glm::vec3, glm::vec4,
                 Color, Object*, std::shared_ptr<Asset>, List>
        data;

    Value() = default;
    template <class T>
    requires(!std::is_same_v<std::decay_t<T>, Value>) Value(T&& v) : data(std::forward<T>(v)) {}
    Value(const char* s) : data(std::string(s)) {}

    ValueKind kind() const { return static_cast<ValueKind>(data.index()); }
    template <class T>
    const T* as() const {
        return std::get_if<T>(&data);
    }
};

/// The declared type of a field or method argument.
struct FieldType {
    ValueKind kind = ValueKind::None;
    ValueKind element = ValueKind::None;  ///< for lists: the kind of each element
    /// For Object and Asset kinds (or lists of them): the referenced C++ type, resolved to a
    /// registered type name through the TypeRegistry. Null for "GameObject" references.
    const std::type_info* refType = nullptr;
    bool refIsGameObject = false;

    ValueKind scalar() const { return kind == ValueKind::List ? element : kind; }
};

}  // namespace eng
