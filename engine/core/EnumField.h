// Reflection helpers the modules share for fields that are not plain members: enum settings as
// named strings in scene files and dumps ("radial", "point"), because a bare number in a scene
// file says nothing to the person editing it; read-only fields; fields behind accessors.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Reflect.h"

namespace eng::fields {

template <class E>
using EnumNames = std::vector<std::pair<E, std::string_view>>;

/// Registers enum member `member` of T as a string field; an unknown name is refused by set.
template <class T, class E, class C>
void enumField(Reflect<T>& reflect, std::string name, E C::*member, EnumNames<E> names) {
    FieldInfo f;
    f.name = std::move(name);
    f.type = FieldType{ValueKind::String};
    f.get = [member, names](const Component* c) {
        const E v = static_cast<const T*>(c)->*member;
        for (const auto& [e, text] : names) {
            if (e == v) return Value(std::string(text));
        }
        return Value(std::string("?"));
    };
    f.set = [member, names](Component* c, const Value& v) {
        const auto* s = v.as<std::string>();
        if (!s) return false;
        for (const auto& [e, text] : names) {
            if (*s == text) return static_cast<T*>(c)->*member = e, true;
        }
        return false;
    };
    reflect.info().fields.push_back(std::move(f));
}

/// A field that the dump reads but files may not write (playing flags, particle counts).
template <class T, class Get>
void readOnlyField(Reflect<T>& reflect, std::string name, FieldType type, Get get) {
    FieldInfo f;
    f.name = std::move(name);
    f.type = type;
    f.get = [get](const Component* c) { return get(*static_cast<const T*>(c)); };
    f.set = [](Component*, const Value&) { return false; };
    reflect.info().fields.push_back(std::move(f));
}

/// A field read and written through accessors, for values whose setter keeps a rule
/// (a fill amount kept in 0..1).
template <class T, class M, class Get, class Set>
void accessorField(Reflect<T>& reflect, std::string name, Get get, Set set) {
    FieldInfo f;
    f.name = std::move(name);
    f.type = FieldTraits<M>::type();
    f.get = [get](const Component* c) {
        return FieldTraits<M>::get(get(*static_cast<const T*>(c)));
    };
    f.set = [set](Component* c, const Value& v) {
        M value{};
        if (!FieldTraits<M>::set(value, v)) return false;
        set(*static_cast<T*>(c), value);
        return true;
    };
    reflect.info().fields.push_back(std::move(f));
}

}  // namespace eng::fields
