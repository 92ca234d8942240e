// Small operations the cream game shares: raising a call list that may have no listener,
// cloning a list item by item, and setting an object's world height.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Transform.h"

namespace Utils {

struct DreskExtensionMethods {
    /// Calls the listeners, if any, with `args` in order; none is the usual case.
    template <class... A, class... V>
    static void SafeInvoke(eng::Event<A...>& source, V&&... args) {
        if (source.count() > 0) source.invoke(std::forward<V>(args)...);
    }
    /// Each item's own clone, in order (an item without one gives an empty entry).
    template <class T>
    static std::vector<std::shared_ptr<T>> Clone(
        const std::vector<std::shared_ptr<T>>& listToClone) {
        std::vector<std::shared_ptr<T>> out;
        out.reserve(listToClone.size());
        for (const auto& item : listToClone) out.push_back(item ? item->Clone() : nullptr);
        return out;
    }
    /// World position (x, `yPosition`, z), keeping world x and z whatever the parents.
    static void ChangePositionY(eng::Transform& thisPosition, float yPosition) {
        glm::vec3 p = thisPosition.position();
        p.y = yPosition;
        thisPosition.setPosition(p);
    }
};

}  // namespace Utils
