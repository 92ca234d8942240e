/*
 * Keeps the registry of reflected types and answers questions about it: lookup by name or C++
 * type, fields and methods found along the base chain, and whether a value suits a field. New
 * entries go through `insert`, which owns the TypeInfo and indexes it twice; the templates in the
 * header then fill in its fields and methods. A base must be registered before its derived types,
 * and a record before the types that hold it. Mistakes in registration abort the program, while a
 * lookup that finds nothing returns null.
 */
#include "engine/core/Reflect.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"

namespace eng {

std::string_view toString(ValueKind kind) {
    switch (kind) {
        case ValueKind::None:
            return "nothing";
        case ValueKind::Bool:
            return "bool";
        case ValueKind::Int:
            return "int";
        case ValueKind::Float:
            return "float";
        case ValueKind::String:
            return "string";
        case ValueKind::Vec2:
            return "vec2";
        case ValueKind::Vec3:
            return "vec3";
        case ValueKind::Vec4:
            return "vec4";
        case ValueKind::Color:
            return "color";
        case ValueKind::Object:
            return "reference";
        case ValueKind::Asset:
            return "asset";
        case ValueKind::List:
            return "list";
        case ValueKind::Record:
            return "record";
        case ValueKind::Any:
            return "value";
    }
    // Reached when `kind` matches no case above, such as an out-of-range number cast to the enum.
    return "?";
}

// Compares addresses, not names, so both types must come from the same registry. A type counts as
// being its own kind.
bool TypeInfo::isA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        if (t == &other) return true;
    }
    return false;
}

// The search starts at the most derived type, so a field there hides a base's field of the same
// name. The result points into the `fields` vector and may dangle once that type gains another
// field.
const FieldInfo* TypeInfo::findField(std::string_view fieldName) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        for (const auto& f : t->fields) {
            if (f.name == fieldName) return &f;
        }
    }
    return nullptr;
}

const MethodInfo* TypeInfo::findMethod(std::string_view methodName) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        for (const auto& m : t->methods) {
            if (m.name == methodName) return &m;
        }
    }
    return nullptr;
}

const std::vector<const FieldInfo*>& TypeInfo::instanceFields() const {
    // Fields are only ever added, so the count along the chain tells a list made before a
    // later registration (whose pointers may have moved) from a current one.
    std::size_t count = 0;
    // Static fields are counted too, though left out of the list. The stored count starts at the
    // largest size_t, so the first call builds the list even for a type with no fields.
    for (const TypeInfo* t = this; t; t = t->base) count += t->fields.size();
    if (count == instanceFieldsFrom_) return instanceFields_;
    std::vector<const TypeInfo*> chain;
    // The walk runs from derived to base; inserting at the front turns it round, so base fields
    // come first.
    for (const TypeInfo* t = this; t; t = t->base) chain.insert(chain.begin(), t);
    instanceFields_.clear();
    for (const TypeInfo* t : chain) {
        for (const auto& f : t->fields) {
            if (!f.isStatic) instanceFields_.push_back(&f);
        }
    }
    instanceFieldsFrom_ = count;
    return instanceFields_;
}

TypeRegistry::TypeRegistry() {
    // The root types every registry knows; modules register the rest.
    insert("Component", typeid(Component), typeid(void), false);
    insert("Transform", typeid(Transform), typeid(Component), false);
    insert("Script", typeid(Script), typeid(Component), false);
    insert("Asset", typeid(Asset), typeid(void), true);
}

TypeInfo& TypeRegistry::insert(std::string name, std::type_index type, std::type_index base,
                               bool asset) {
    // Either clash is fatal: a name used again, or one C++ type given a second name.
    if (byName_.contains(name) || byType_.contains(type)) {
        std::fprintf(stderr, "type registered twice: %s\n", name.c_str());
        std::abort();
    }
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->cppType = type;
    info->isAsset = asset;
    // `void` stands for having no base, which leaves `info->base` null.
    if (base != std::type_index(typeid(void))) {
        auto it = byType_.find(base);
        if (it == byType_.end()) {
            std::fprintf(stderr, "type %s registered before its base\n", info->name.c_str());
            std::abort();
        }
        info->base = it->second;
    }
    // The TypeInfo lives on the heap, so this reference and the pointers in both maps stay good
    // when `types_` grows or the unique_ptr moves.
    TypeInfo& ref = *info;
    byName_[ref.name] = &ref;
    byType_[type] = &ref;
    types_.push_back(std::move(info));
    return ref;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// Null for GameObject references, which are marked by a flag, for a type that refers to nothing,
// and for a class not registered here.
const TypeInfo* TypeRegistry::refTypeInfo(const FieldType& type) const {
    if (type.refIsGameObject || !type.refType) return nullptr;
    return find(std::type_index(*type.refType));
}

std::string TypeRegistry::refTypeName(const FieldType& type) const {
    if (type.refIsGameObject) return "GameObject";
    const TypeInfo* t = refTypeInfo(type);
    return t ? t->name : std::string("?");
}

std::vector<std::pair<std::string, const FieldInfo*>> TypeRegistry::staticFields() const {
    std::vector<std::pair<std::string, const FieldInfo*>> out;
    for (const auto& t : types_) {
        for (const auto& f : t->fields) {
            if (f.isStatic) out.emplace_back(t->name + "." + f.name, &f);
        }
    }
    return out;
}

const FieldInfo* TypeRegistry::findStatic(std::string_view qualified) const {
    // Splits at the last dot, so "A.B.count" means field "count" of type "A.B". Bases are searched
    // as well: a static declared in a base is also found under a derived type's name, though
    // `staticFields` lists it under its declaring type.
    const auto dot = qualified.rfind('.');
    if (dot == std::string_view::npos) return nullptr;
    const TypeInfo* t = find(qualified.substr(0, dot));
    if (!t) return nullptr;
    const FieldInfo* f = t->findField(qualified.substr(dot + 1));
    return f && f->isStatic ? f : nullptr;
}

// A list's FieldType also carries its elements' choices, reference type and record, so copying it
// keeps them. For a list of ints, kind List with element Int becomes kind Int with element None.
FieldType elementType(const FieldType& list) {
    FieldType element = list;
    element.kind = list.element;
    element.element = ValueKind::None;
    return element;
}

// `record` must point to an object of exactly the C++ type that `type` describes, because the
// getters cast it unchecked. Nested records come back here through their own getters.
Value recordToValue(const void* record, const TypeInfo& type) {
    auto out = std::make_shared<Value::Record>();
    for (const FieldInfo* f : type.instanceFields())
        out->fields.emplace_back(f->name, f->get(record));
    return Value(std::move(out));
}

void TypeRegistry::restoreStatics() const {
    // Static setters ignore the owner, so null is fine.
    for (const auto& [name, field] : staticFields()) field->set(nullptr, field->initial);
}

namespace detail {

Value firstRegisteredValue(const void* variable, Value now) {
    // Statics belong to the process, so their first registration in it is the one that saw
    // them untouched; later registries (tests make many) must not take a changed value.
    static std::map<const void*, Value> first;
    // `try_emplace` leaves an existing entry alone. If a static held 0 at its first registration
    // and 5 when a second registry is made, both get 0.
    return first.try_emplace(variable, std::move(now)).first->second;
}

void unregisteredRecord(const char* cppName) {
    std::fprintf(stderr, "record type %s is used before it is registered\n", cppName);
    std::abort();
}

}  // namespace detail

// Checks without writing anything, descending into lists and records. An empty list fits any list
// type.
bool valueFits(const Value& value, const FieldType& type) {
    switch (type.kind) {
        case ValueKind::Any:
            return true;
        case ValueKind::List: {
            const auto* list = value.as<Value::List>();
            if (!list) return false;
            const FieldType element = elementType(type);
            for (const auto& e : *list) {
                if (!valueFits(e, element)) return false;
            }
            return true;
        }
        case ValueKind::Record: {
            const Value::Record* record = value.record();
            if (!record || !type.record) return false;
            // Only the fields present are checked, so a partial or empty record fits; one unknown
            // or read-only name refuses the whole value.
            for (const auto& [name, v] : record->fields) {
                const FieldInfo* f = type.record->findField(name);
                if (!f || f->readOnly || !valueFits(v, f->type)) return false;
            }
            return true;
        }
        case ValueKind::String:
            // Named enums carry `choices`, and the text must equal one exactly, case included.
            // Plain strings, and values that are not strings, fall to the kind check below.
            if (const auto* s = value.as<std::string>(); s && type.choices) {
                return std::find(type.choices->begin(), type.choices->end(), *s) !=
                       type.choices->end();
            }
            return value.kind() == ValueKind::String;
        default:
            // An int fits a float field (3 for 3.0), but a float does not fit an int field. For
            // references and assets only the kind is compared here; the field's setter checks the
            // actual class with a dynamic cast.
            return value.kind() == type.kind ||
                   (type.kind == ValueKind::Float && value.kind() == ValueKind::Int);
    }
}

}  // namespace eng
