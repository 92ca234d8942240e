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
#include <utility>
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
    Record,  ///< a reflected struct: its fields by name (see FieldType::record)
    /// Declared types only: a field that takes a value of any kind (a binding's argument,
    /// read by whatever the bound method takes). No Value has this kind.
    Any,
};

std::string_view toString(ValueKind kind);

struct Value {
    using List = std::vector<Value>;
    struct Record;
    std::variant<std::monostate, bool, int, float, std::string, glm::vec2, glm::vec3, glm::vec4,
                 Color, Object*, std::shared_ptr<Asset>, List, std::shared_ptr<Record>>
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
    /// The record this value holds, or null.
    const Record* record() const {
        const auto* r = as<std::shared_ptr<Record>>();
        return r ? r->get() : nullptr;
    }
};

/// A record's fields, in the order its type declares them. A record value read from a file
/// holds only the fields the file gives; the others keep what the target already has.
struct Value::Record {
    std::vector<std::pair<std::string, Value>> fields;
    /// The field called `name`, or null.
    const Value* find(std::string_view name) const {
        for (const auto& [n, v] : fields) {
            if (n == name) return &v;
        }
        return nullptr;
    }
};

struct TypeInfo;

/// The declared type of a field or method argument.
struct FieldType {
    ValueKind kind = ValueKind::None;
    ValueKind element = ValueKind::None;  ///< for lists: the kind of each element
    /// For Object and Asset kinds (or lists of them): the referenced C++ type, resolved to a
    /// registered type name through the TypeRegistry. Null for "GameObject" references.
    const std::type_info* refType = nullptr;
    bool refIsGameObject = false;
    /// For Record kinds (or lists of records): the record's registered type.
    const TypeInfo* record = nullptr;
    /// For enums written by name (kind String): the names a value must be one of.
    const std::vector<std::string>* choices = nullptr;

    ValueKind scalar() const { return kind == ValueKind::List ? element : kind; }
};

}  // namespace eng
