// Typed look-up helpers shared by GameObject and Runtime templates. Templated on the runtime
// type so they can be named before Runtime is complete.
#pragma once

#include <typeinfo>
#include <vector>

namespace eng {
class Component;
struct TypeInfo;
}  // namespace eng

namespace eng::detail {

template <class T, class R>
const TypeInfo& typeOf(const R& runtime) {
    const TypeInfo* t = runtime.types().template of<T>();
    runtime.assertRegistered(t, typeid(T).name());
    return *t;
}

template <class T>
std::vector<T*> downcast(const std::vector<Component*>& list) {
    std::vector<T*> out;
    out.reserve(list.size());
    for (Component* c : list) out.push_back(static_cast<T*>(c));
    return out;
}

}  // namespace eng::detail
