// Reflection: one registry of every component, record and asset type, with its serialised
// fields (static fields included) and the methods that may be called by name. Scene files,
// instantiate, scheduled calls, UI bindings, messages and the dump all go through it.
// Registration is explicit: each module has a registerXxx(TypeRegistry&) function, and each
// type lists its own fields and methods in a static `reflect(eng::Reflect<T>&)` beside it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Value.h"

namespace eng {

class Component;
class GameObject;
class TypeRegistry;
template <class T>
class Reflect;

/// Names of an enum's values, as scene files and dumps write them. Declare beside the enum a
/// function `EnumNames<E> enumNames(E)` (a hidden friend for a nested enum) and every field of
/// that enum is written by name; without one it is written as its number.
template <class E>
using EnumNames = std::vector<std::pair<E, std::string_view>>;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    enumNames(e);
};

/// A struct that lists its fields in `static void reflect(eng::Reflect<R>&)`: a record, held by
/// value in components (a JSON object in files), alone or in lists.
template <class R>
concept ReflectedRecord =
    std::is_class_v<R> && !std::is_base_of_v<Component, R> && requires(Reflect<R> & r) {
    R::reflect(r);
};

// ---- how a C++ field type maps to a Value ----
//
// FieldTraits<T> has type(registry) -> FieldType, get(const T&, const FieldType&) -> Value and
// set(T&, const Value&, const FieldType&) -> bool (false: the value does not fit).

template <class T, class = void>
struct FieldTraits;  // no mapping: registering such a field fails to compile

template <class T, ValueKind K>
struct PlainTraits {
    static FieldType type(const TypeRegistry&) { return {K}; }
    static Value get(const T& v, const FieldType&) { return Value(v); }
    static bool set(T& out, const Value& v, const FieldType&) {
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
    static FieldType type(const TypeRegistry&) { return {ValueKind::Int}; }
    static Value get(int v, const FieldType&) { return Value(v); }
    static bool set(int& out, const Value& v, const FieldType&) {
        if (const int* p = v.as<int>()) return out = *p, true;
        return false;
    }
};
template <>
struct FieldTraits<float> {
    static FieldType type(const TypeRegistry&) { return {ValueKind::Float}; }
    static Value get(float v, const FieldType&) { return Value(v); }
    static bool set(float& out, const Value& v, const FieldType&) {
        if (const float* p = v.as<float>()) return out = *p, true;
        if (const int* p = v.as<int>()) return out = static_cast<float>(*p), true;
        return false;
    }
};

/// A field of any kind: kept as the value it was given (a binding's argument).
template <>
struct FieldTraits<Value> {
    static FieldType type(const TypeRegistry&) { return {ValueKind::Any}; }
    static Value get(const Value& v, const FieldType&) { return v; }
    static bool set(Value& out, const Value& v, const FieldType&) {
        out = v;
        return true;
    }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static FieldType type(const TypeRegistry&) {
        if constexpr (NamedEnum<E>) {
            FieldType t{ValueKind::String};
            t.choices = &choiceList();
            return t;
        } else {
            return {ValueKind::Int};
        }
    }
    static Value get(E v, const FieldType&) {
        if constexpr (NamedEnum<E>) {
            for (const auto& [e, text] : enumNames(E{})) {
                if (e == v) return Value(std::string(text));
            }
            return Value(std::to_string(static_cast<long long>(v)));
        } else {
            return Value(static_cast<int>(v));
        }
    }
    static bool set(E& out, const Value& v, const FieldType&) {
        if constexpr (NamedEnum<E>) {
            const auto* s = v.as<std::string>();
            if (!s) return false;
            for (const auto& [e, text] : enumNames(E{})) {
                if (*s == text) return out = e, true;
            }
            return false;
        } else {
            if (const int* p = v.as<int>()) return out = static_cast<E>(*p), true;
            return false;
        }
    }

  private:
    // The names never change, so one list per enum serves every registry.
    static const std::vector<std::string>& choiceList() {
        static const std::vector<std::string> names = [] {
            std::vector<std::string> out;
            for (const auto& entry : enumNames(E{})) out.emplace_back(entry.second);
            return out;
        }();
        return names;
    }
};

template <class T>
struct FieldTraits<Ref<T>> {
    static FieldType type(const TypeRegistry&) {
        FieldType t{ValueKind::Object};
        t.refIsGameObject = std::is_same_v<T, GameObject>;
        t.refType = &typeid(T);
        return t;
    }
    static Value get(const Ref<T>& r, const FieldType&) {
        return Value(static_cast<Object*>(r.get()));
    }
    static bool set(Ref<T>& out, const Value& v, const FieldType&) {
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
    static FieldType type(const TypeRegistry&) {
        FieldType t{ValueKind::Asset};
        t.refType = &typeid(A);
        return t;
    }
    static Value get(const std::shared_ptr<A>& a, const FieldType&) {
        return Value(std::shared_ptr<Asset>(a));
    }
    static bool set(std::shared_ptr<A>& out, const Value& v, const FieldType&) {
        const auto* p = v.as<std::shared_ptr<Asset>>();
        if (!p) return false;
        if (!*p) return out.reset(), true;
        auto typed = std::dynamic_pointer_cast<A>(*p);
        if (!typed) return false;
        out = std::move(typed);
        return true;
    }
};

/// The declared type of one element of a list type.
FieldType elementType(const FieldType& list);

template <class E>
struct FieldTraits<std::vector<E>> {
    static FieldType type(const TypeRegistry& registry) {
        FieldType inner = FieldTraits<E>::type(registry);
        inner.element = inner.kind;
        inner.kind = ValueKind::List;
        return inner;
    }
    static Value get(const std::vector<E>& list, const FieldType& type) {
        const FieldType element = elementType(type);
        Value::List out;
        out.reserve(list.size());
        for (const auto& e : list) out.push_back(FieldTraits<E>::get(e, element));
        return Value(std::move(out));
    }
    static bool set(std::vector<E>& out, const Value& v, const FieldType& type) {
        const auto* list = v.as<Value::List>();
        if (!list) return false;
        const FieldType element = elementType(type);
        std::vector<E> result(list->size());
        for (std::size_t i = 0; i < list->size(); ++i) {
            if (!FieldTraits<E>::set(result[i], (*list)[i], element)) return false;
        }
        out = std::move(result);
        return true;
    }
};

/// The registered type of record R; aborts when R was not registered first.
template <class R>
const TypeInfo& recordType(const TypeRegistry& registry);
Value recordToValue(const void* record, const TypeInfo& type);

template <ReflectedRecord R>
struct FieldTraits<R> {
    static FieldType type(const TypeRegistry& registry) {
        FieldType t{ValueKind::Record};
        t.record = &recordType<R>(registry);
        return t;
    }
    static Value get(const R& r, const FieldType& type) { return recordToValue(&r, *type.record); }
    static bool set(R& out, const Value& v, const FieldType& type) {
        // Written into a copy, so that a value that fails half way leaves the record whole.
        R copy = out;
        if (!writeRecord(&copy, *type.record, v)) return false;
        out = std::move(copy);
        return true;
    }

  private:
    static bool writeRecord(R* into, const TypeInfo& info, const Value& v);
};

// ---- the registry ----

struct FieldInfo {
    std::string name;
    FieldType type;
    bool isStatic = false;
    /// Shown by the dump and read by expectations, refused in files and by set steps.
    bool readOnly = false;
    /// Reads the field of `owner`: the component (passed as Component*) or the record it
    /// belongs to; ignored for static fields (may be null).
    std::function<Value(const void* owner)> get;
    /// Writes it; false when the value does not fit the field's type (always for read-only).
    std::function<bool(void* owner, const Value& v)> set;
    /// Static fields: the value the program started with (restored by restoreStatics).
    Value initial;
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
    bool isRecord = false;
    /// An object holds one component of this type (or of a type derived from it) at the most:
    /// a file giving it a second one is refused at load.
    bool onePerObject = false;
    /// Makes a fresh component of this type; empty for abstract, record and asset types.
    std::function<std::unique_ptr<Component>()> create;
    /// Whether the type overrides each per-frame hook: the runtime walks only components that
    /// do. Worked out by `add`; a type entered any other way is taken to override them all.
    bool hasUpdate = true;
    bool hasLateUpdate = true;
    bool hasFixedUpdate = true;
    std::vector<FieldInfo> fields;  ///< this type's own, in declaration order
    std::vector<MethodInfo> methods;
    /// Rewrites an older file form of this type's entry (keys since renamed or regrouped)
    /// into today's before it is checked; returns an error message, or empty when fine.
    std::function<std::string(nlohmann::json& entry)> upgradeEntry;

    bool isA(const TypeInfo& other) const;
    /// Looks in this type, then its bases.
    const FieldInfo* findField(std::string_view name) const;
    const MethodInfo* findMethod(std::string_view name) const;
    /// Every instance (non-static) field, bases first. Kept between calls (instantiate asks
    /// once per component it copies) and made again when a type of the chain gains a field.
    const std::vector<const FieldInfo*>& instanceFields() const;

  private:
    mutable std::vector<const FieldInfo*> instanceFields_;
    mutable std::size_t instanceFieldsFrom_ = static_cast<std::size_t>(-1);  ///< fields seen
};

class TypeRegistry {
  public:
    TypeRegistry();
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    /// Registers component type T under `name`, deriving from the already registered Base, and
    /// runs T::reflect when T declares one. Registering a name twice is a programmer error
    /// (aborts).
    template <class T, class Base>
    Reflect<T> add(std::string name);
    /// Registers record type R (its fields come from R::reflect). Register a record before
    /// the types whose fields hold it.
    template <ReflectedRecord R>
    void addRecord(std::string name);
    /// Registers an asset type (no components, made by the asset loaders).
    template <class T, class Base = Asset>
    Reflect<T> addAsset(std::string name);
    /// Registers a plain class for the game state it keeps in static fields (a service made
    /// on first use); runs T::reflect. Scenes cannot hold it.
    template <class T>
    void addStatics(std::string name);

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
    /// Puts every static field back to the value the program started with (tests, a new game).
    void restoreStatics() const;

  private:
    TypeInfo& insert(std::string name, std::type_index type, std::type_index base, bool asset);
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::map<std::string, TypeInfo*, std::less<>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
};

namespace detail {
// `&T::update` names Component's own hook exactly when no class between Component and T
// overrides it. When the name is ambiguous or out of reach the test fails, and the type counts
// as overriding: a needless visit is harmless where a missed one is not.
template <class T>
concept InheritsUpdate = std::is_same_v<decltype(&T::update), void (Component::*)()>;
template <class T>
concept InheritsLateUpdate = std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>;
template <class T>
concept InheritsFixedUpdate = std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>;

/// The value a static variable held when it was first registered in this process: its
/// initial value, even when a later registry is made after the game changed it.
Value firstRegisteredValue(const void* variable, Value now);
[[noreturn]] void unregisteredRecord(const char* cppName);

template <class T>
const T& ownerAs(const void* p) {
    if constexpr (std::is_base_of_v<Component, T>) {
        return *static_cast<const T*>(static_cast<const Component*>(p));
    } else {
        return *static_cast<const T*>(p);
    }
}
template <class T>
T& ownerAs(void* p) {
    if constexpr (std::is_base_of_v<Component, T>) {
        return *static_cast<T*>(static_cast<Component*>(p));
    } else {
        return *static_cast<T*>(p);
    }
}
}  // namespace detail

/// Builder a type's `reflect` function receives: chains field, property, static field and
/// method entries.
template <class T>
class Reflect {
  public:
    Reflect(TypeRegistry& registry, TypeInfo& info) : registry_(&registry), info_(&info) {}

    /// One component of this type on an object at the most (a body, say).
    Reflect& onePerObject() {
        info_->onePerObject = true;
        return *this;
    }

    /// A member written and read as it is.
    template <class M, class C>
    Reflect& field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f = makeField(std::move(name), FieldTraits<M>::type(*registry_));
        f.get = [member, type = f.type](const void* owner) {
            return FieldTraits<M>::get(detail::ownerAs<T>(owner).*member, type);
        };
        f.set = [member, type = f.type](void* owner, const Value& v) {
            return FieldTraits<M>::set(detail::ownerAs<T>(owner).*member, v, type);
        };
        return add(std::move(f));
    }

    /// A value read and written through accessors, for one whose setter keeps a rule (a fill
    /// amount kept in 0..1). `get` is a const member function or a callable taking const T&;
    /// `set` a member function or a callable taking (T&, value).
    template <class Get, class Set>
    Reflect& property(std::string name, Get get, Set set) {
        using M = std::decay_t<std::invoke_result_t<Get, const T&>>;
        FieldInfo f = makeField(std::move(name), FieldTraits<M>::type(*registry_));
        f.get = [get, type = f.type](const void* owner) {
            return FieldTraits<M>::get(std::invoke(get, detail::ownerAs<T>(owner)), type);
        };
        f.set = [set, type = f.type](void* owner, const Value& v) {
            M value{};
            if (!FieldTraits<M>::set(value, v, type)) return false;
            std::invoke(set, detail::ownerAs<T>(owner), std::move(value));
            return true;
        };
        return add(std::move(f));
    }

    /// A value the dump shows and expectations read, which files may not write (a playing
    /// flag, a particle count).
    template <class Get>
    Reflect& readOnly(std::string name, Get get) {
        using M = std::decay_t<std::invoke_result_t<Get, const T&>>;
        FieldInfo f = makeField(std::move(name), FieldTraits<M>::type(*registry_));
        f.readOnly = true;
        f.get = [get, type = f.type](const void* owner) {
            return FieldTraits<M>::get(std::invoke(get, detail::ownerAs<T>(owner)), type);
        };
        f.set = [](void*, const Value&) { return false; };
        return add(std::move(f));
    }

    /// Game state shared by every instance (and across scenes); never scene data.
    template <class M>
    Reflect& staticField(std::string name, M* variable) {
        FieldInfo f = makeField(std::move(name), FieldTraits<M>::type(*registry_));
        f.isStatic = true;
        f.get = [variable, type = f.type](const void*) {
            return FieldTraits<M>::get(*variable, type);
        };
        f.set = [variable, type = f.type](void*, const Value& v) {
            return FieldTraits<M>::set(*variable, v, type);
        };
        f.initial = detail::firstRegisteredValue(variable, f.get(nullptr));
        return add(std::move(f));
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
        m.argType = FieldTraits<Arg>::type(*registry_);
        m.call = [fn, type = m.argType](Component& c, const Value& v) {
            Arg arg{};
            FieldTraits<Arg>::set(arg, v, type);  // callers check the kind before calling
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
        m.argType = FieldTraits<Arg>::type(*registry_);
        m.routine = [fn, type = m.argType](Component& c, const Value& v) {
            // A coroutine keeps reference parameters as references: the argument must live as
            // long as the routine, not as long as this call.
            auto arg = std::make_shared<Arg>();
            FieldTraits<Arg>::set(*arg, v, type);
            Routine r = (static_cast<T&>(c).*fn)(*arg);
            r.keepAlive(arg);
            return r;
        };
        info_->methods.push_back(std::move(m));
        return *this;
    }

    /// Reads an older file form of this type's entries (see TypeInfo::upgradeEntry).
    Reflect& upgrade(std::function<std::string(nlohmann::json& entry)> fn) {
        info_->upgradeEntry = std::move(fn);
        return *this;
    }

    TypeInfo& info() { return *info_; }
    TypeRegistry& registry() { return *registry_; }

  private:
    static FieldInfo makeField(std::string name, FieldType type) {
        FieldInfo f;
        f.name = std::move(name);
        f.type = type;
        return f;
    }
    Reflect& add(FieldInfo f) {
        info_->fields.push_back(std::move(f));
        return *this;
    }

    TypeRegistry* registry_;
    TypeInfo* info_;
};

template <class T, class Base>
Reflect<T> TypeRegistry::add(std::string name) {
    static_assert(std::is_base_of_v<Base, T>);
    TypeInfo& info = insert(std::move(name), typeid(T), typeid(Base), false);
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        info.create = [] { return std::unique_ptr<Component>(new T()); };
    }
    info.hasUpdate = !detail::InheritsUpdate<T>;
    info.hasLateUpdate = !detail::InheritsLateUpdate<T>;
    info.hasFixedUpdate = !detail::InheritsFixedUpdate<T>;
    Reflect<T> reflect(*this, info);
    if constexpr (requires { T::reflect(reflect); }) T::reflect(reflect);
    return reflect;
}

template <ReflectedRecord R>
void TypeRegistry::addRecord(std::string name) {
    TypeInfo& info = insert(std::move(name), typeid(R), typeid(void), false);
    info.isRecord = true;
    Reflect<R> reflect(*this, info);
    R::reflect(reflect);
}

template <class T>
void TypeRegistry::addStatics(std::string name) {
    static_assert(!std::is_base_of_v<Component, T>, "components register with add");
    Reflect<T> reflect(*this, insert(std::move(name), typeid(T), typeid(void), false));
    T::reflect(reflect);
}

template <class T, class Base>
Reflect<T> TypeRegistry::addAsset(std::string name) {
    static_assert(std::is_base_of_v<Asset, T>);
    return Reflect<T>(*this, insert(std::move(name), typeid(T), typeid(Base), true));
}

template <class R>
const TypeInfo& recordType(const TypeRegistry& registry) {
    const TypeInfo* info = registry.of<R>();
    if (!info || !info->isRecord) detail::unregisteredRecord(typeid(R).name());
    return *info;
}

template <ReflectedRecord R>
bool FieldTraits<R>::writeRecord(R* into, const TypeInfo& info, const Value& v) {
    const Value::Record* record = v.record();
    if (!record) return false;
    for (const auto& [name, value] : record->fields) {
        const FieldInfo* f = info.findField(name);
        if (!f || f->readOnly || f->isStatic || !f->set(into, value)) return false;
    }
    return true;
}

/// True when a value of this kind can be stored in a field of `type`.
bool valueFits(const Value& value, const FieldType& type);

}  // namespace eng
