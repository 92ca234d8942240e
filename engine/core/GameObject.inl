// Typed component look-ups; included by GameObject.h.
#pragma once

#include "engine/core/Reflect.h"
#include "engine/core/detail/TypeLookup.h"

namespace eng {

template <class T>
T* GameObject::getComponent() const {
    if constexpr (std::is_same_v<T, Transform>) return transform_;
    return static_cast<T*>(getComponent(detail::typeOf<T>(*runtime_)));
}
template <class T>
std::vector<T*> GameObject::getComponents() const {
    return detail::downcast<T>(getComponents(detail::typeOf<T>(*runtime_)));
}
template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    return static_cast<T*>(getComponentInChildren(detail::typeOf<T>(*runtime_), includeInactive));
}
template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    return detail::downcast<T>(
        getComponentsInChildren(detail::typeOf<T>(*runtime_), includeInactive));
}
template <class T>
T* GameObject::getComponentInParent() const {
    return static_cast<T*>(getComponentInParent(detail::typeOf<T>(*runtime_)));
}
template <class T>
T& GameObject::addComponent() {
    return static_cast<T&>(addComponent(detail::typeOf<T>(*runtime_)));
}

}  // namespace eng

#include "engine/core/Runtime.h"
