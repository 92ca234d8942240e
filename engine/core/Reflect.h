// Reflection: one registry of every component and asset type, with its serialised fields
// (static fields included) and the methods that may be called by name. Scene files,
// instantiate, scheduled calls, UI bindings, messages and the dump all go through it.
// Registration is explicit: each module has a registerXxx(TypeRegistry&) function.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Value.h"

namespace eng {

class Component;
class GameObject;

// ---- how a C++ field type maps to a Value ----

template <class T, class = void>
struct FieldTraits;  // no mapping: registering such a field fails to compile

template <class T, ValueKind K>
struct PlainTraits {
    static FieldType type() { return {K}; }
    static Value get(const T& v) { return Value(v); }
    static bool set(T& out, const Value& v) {
        if (const T* p = v.as<T>()) {
            out = *p;
            return true;
        }
        return false;
    }
};

template <>
struct FieldTraits<bool> : PlainTraits<bool, ValueKind::Bool> {};
template <>
struct FieldTraits<std::string> : PlainTraits<std::string, ValueKind::String> {};
template <>
struct FieldTraits<glm::vec2> : PlainTraits<glm::vec2, ValueKind::Vec2> {};
template <>
struct FieldTraits<glm::vec3> : PlainTraits<glm::vec3, ValueKind::Vec3> {};
template <>
struct FieldTraits<glm::vec4> : PlainTraits<glm::vec4, ValueKind::Vec4> {};
template <>
struct FieldTraits<Color> : PlainTraits<Color, ValueKind::Color> {};

// Numbers convert between int and float the way a scene author expects (3 for 3.0).
template <>
struct FieldTraits<int> {
    static FieldType type() { return {ValueKind::Int}; }
    static Value get(int v) { return Value(v); }
    static bool set(int& out, const Value& v) {
        if (const int* p = v.as<int>()) return out = *p, true;
        return false;
    }
};
template <>
struct FieldTraits<float> {
    static FieldType type() { return {ValueKind::Float}; }
    static Value get(float v) { return Value(v); }
    static bool set(float& out, const Value& v) {
        if (const float* p = v.as<float>()) return out = *p, true;
        if (const int* p = v.as<int>()) return out = static_cast<float>(*p), true;
        return false;
    }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static FieldType type() { return {ValueKind::Int}; }
    static Value get(E v) { return Value(static_cast<int>(v)); }
    static bool set(E& out, const Value& v) {
        if (const int* p = v.as<int>()) return out = static_cast<E>(*p), true;
        return false;
    }
};

template <class T>
struct FieldTraits<Ref<T>> {
    static FieldType type() {
        FieldType t{ValueKind::Object};
        t.refIsGameObject = std::is_same_v<T, GameObject>;
        t.refType = &typeid(T);
        return t;
    }
    static Value get(const Ref<T>& r) { return Value(static_cast<Object*>(r.get())); }
    static bool set(Ref<T>& out, const Value& v) {
        const auto* p = v.as<Object*>();
        if (!p) return false;
        if (*p == nullptr) return out = nullptr, true;
        T* typed = dynamic_cast<T*>(*p);
        if (!typed) return false;
        out = typed;
        return true;
    }
};

template <class A>
struct FieldTraits<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    static FieldType type() {
        FieldType t{ValueKind::Asset};
        t.refType = &typeid(A);
        return t;
    }
    static Value get(const std::shared_ptr<A>& a) { return Value(std::shared_ptr<Asset>(a)); }
    static bool set(std::shared_ptr<A>& out, const Value& v) {
        const auto* p = v.as<std::shared_ptr<Asset>>();
        if (!p) return false;
        if (!*p) return out.reset(), true;
        auto typed = std::dynamic_pointer_cast<A>(*p);
        if (!typed) return false;
        out = std::move(typed);
        return true;
    }
};

template <class E>
struct FieldTraits<std::vector<E>> {
    static FieldType type() {
        FieldType inner = FieldTraits<E>::type();
        inner.element = inner.kind;
        inner.kind = ValueKind::List;
        return inner;
    }
    static Value get(const std::vector<E>& list) {
        Value::List out;
        out.reserve(list.size());
        for (const auto& e : list) out.push_back(FieldTraits<E>::get(e));
        return Value(std::move(out));
    }
    static bool set(std::vector<E>& out, const Value& v) {
        const auto* list = v.as<Value::List>();
        if (!list) return false;
        std::vector<E> result(list->size());
        for (std::size_t i = 0; i < list->size(); ++i) {
            if (!FieldTraits<E>::set(result[i], (*list)[i])) return false;
        }
        out = std::move(result);
        return true;
    }
};

// ---- the registry ----

struct FieldInfo {
    std::string name;
    FieldType type;
    bool isStatic = false;
    /// Reads the field of `c` (ignored for static fields, may be null).
    std::function<Value(const Component* c)> get;
    /// Writes it; false when the value does not fit the field's type.
    std::function<bool(Component* c, const Value& v)> set;
};

struct MethodInfo {
    std::string name;
    FieldType argType;  ///< kind None: the method takes no argument
    bool isRoutine = false;
    std::function<void(Component&, const Value&)> call;        ///< plain methods
    std::function<Routine(Component&, const Value&)> routine;  ///< routines: builds the coroutine
};

struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    std::type_index cppType = typeid(void);
    bool isAsset = false;
    /// Makes a fresh component of this type; empty for abstract and asset types.
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;  ///< this type's own, in declaration order
    std::vector<MethodInfo> methods;

    bool isA(const TypeInfo& other) const;
    /// Looks in this type, then its bases.
    const FieldInfo* findField(std::string_view name) const;
    const MethodInfo* findMethod(std::string_view name) const;
    /// Every instance (non-static) field, bases first.
    std::vector<const FieldInfo*> instanceFields() const;
};

template <class T>
class Reflect;

class TypeRegistry {
  public:
    TypeRegistry();
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    /// Registers component type T under `name`, deriving from the already registered Base.
    /// Registering a name twice is a programmer error (asserts).
    template <class T, class Base>
    Reflect<T> add(std::string name);
    /// Registers an asset type (no components, made by the asset loaders).
    template <class T, class Base = Asset>
    Reflect<T> addAsset(std::string name);

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    template <class T>
    const TypeInfo* of() const {
        return find(std::type_index(typeid(T)));
    }
    /// The registered name of a field's referenced type ("GameObject" for object references).
    std::string refTypeName(const FieldType& type) const;
    const TypeInfo* refTypeInfo(const FieldType& type) const;

    /// Every registered type, in registration order.
    const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }
    /// "Type.field" for every static field, in registration order.
    std::vector<std::pair<std::string, const FieldInfo*>> staticFields() const;
    const FieldInfo* findStatic(std::string_view qualified) const;

  private:
    TypeInfo& insert(std::string name, std::type_index type, std::type_index base, bool asset);
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::map<std::string, TypeInfo*, std::less<>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
};

/// Builder returned by TypeRegistry::add: chains field, static field and method entries.
template <class T>
class Reflect {
  public:
    explicit Reflect(TypeInfo& info) : info_(&info) {}

    template <class M, class C>
    Reflect& field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = std::move(name);
        f.type = FieldTraits<M>::type();
        f.get = [member](const Component* c) {
            return FieldTraits<M>::get(static_cast<const T*>(c)->*member);
        };
        f.set = [member](Component* c, const Value& v) {
            return FieldTraits<M>::set(static_cast<T*>(c)->*member, v);
        };
        info_->fields.push_back(std::move(f));
        return *this;
    }

    template <class M>
    Reflect& staticField(std::string name, M* variable) {
        FieldInfo f;
        f.name = std::move(name);
        f.type = FieldTraits<M>::type();
        f.isStatic = true;
        f.get = [variable](const Component*) { return FieldTraits<M>::get(*variable); };
        f.set = [variable](Component*, const Value& v) {
            return FieldTraits<M>::set(*variable, v);
        };
        info_->fields.push_back(std::move(f));
        return *this;
    }

    template <class C>
    Reflect& method(std::string name, void (C::*fn)()) {
        MethodInfo m;
        m.name = std::move(name);
        m.call = [fn](Component& c, const Value&) { (static_cast<T&>(c).*fn)(); };
        info_->methods.push_back(std::move(m));
        return *this;
    }

    template <class C, class A>
    Reflect& method(std::string name, void (C::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        MethodInfo m;
        m.name = std::move(name);
        m.argType = FieldTraits<Arg>::type();
        m.call = [fn](Component& c, const Value& v) {
            Arg arg{};
            FieldTraits<Arg>::set(arg, v);  // callers check the kind before calling
            (static_cast<T&>(c).*fn)(arg);
        };
        info_->methods.push_back(std::move(m));
        return *this;
    }

    template <class C>
    Reflect& routine(std::string name, Routine (C::*fn)()) {
        MethodInfo m;
        m.name = std::move(name);
        m.isRoutine = true;
        m.routine = [fn](Component& c, const Value&) { return (static_cast<T&>(c).*fn)(); };
        info_->methods.push_back(std::move(m));
        return *this;
    }

    template <class C, class A>
    Reflect& routine(std::string name, Routine (C::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        MethodInfo m;
        m.name = std::move(name);
        m.isRoutine = true;
        m.argType = FieldTraits<Arg>::type();
        m.routine = [fn](Component& c, const Value& v) {
            // A coroutine keeps reference parameters as references: the argument must live as
            // long as the routine, not as long as this call.
            auto arg = std::make_shared<Arg>();
            FieldTraits<Arg>::set(*arg, v);
            Routine r = (static_cast<T&>(c).*fn)(*arg);
            r.keepAlive(arg);
            return r;
        };
        info_->methods.push_back(std::move(m));
        return *this;
    }

    TypeInfo& info() { return *info_; }

  private:
    TypeInfo* info_;
};

template <class T, class Base>
Reflect<T> TypeRegistry::add(std::string name) {
    static_assert(std::is_base_of_v<Base, T>);
    TypeInfo& info = insert(std::move(name), typeid(T), typeid(Base), false);
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        info.create = [] { return std::unique_ptr<Component>(new T()); };
    }
    return Reflect<T>(info);
}

template <class T, class Base>
Reflect<T> TypeRegistry::addAsset(std::string name) {
    static_assert(std::is_base_of_v<Asset, T>);
    return Reflect<T>(insert(std::move(name), typeid(T), typeid(Base), true));
}

/// True when a value of this kind can be stored in a field of `type`.
bool valueFits(const Value& value, const FieldType& type);

}  // namespace eng
