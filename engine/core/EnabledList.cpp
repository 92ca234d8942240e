#include "engine/core/EnabledList.h"

#include <unordered_map>
#include <unordered_set>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace eng {

namespace {

struct Place {
    std::vector<int> object;  ///< scene, root, then the child index at each level
    int component = 0;        ///< on its object
};

int indexOn(const GameObject& object, const Component& c) {
    const auto& parts = object.components();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].get() == &c) return static_cast<int>(i);
    }
    return 0;
}

/// The place of `c` but for its index among its object's components.
Place objectPlaceOf(const Component& c) {
    Place place;
    const GameObject& object = c.gameObject();
    const Transform* t = &object.transform();
    for (; t->parent(); t = t->parent()) place.object.push_back(t->siblingIndex());
    place.object.push_back(t->siblingIndex());
    const Scene* scene = t->gameObject().scene();
    const auto scenes = c.runtime().scenes();
    place.object.push_back(
        static_cast<int>(std::find(scenes.begin(), scenes.end(), scene) - scenes.begin()));
    std::reverse(place.object.begin(), place.object.end());
    return place;
}

Place placeOf(const Component& c) {
    Place place = objectPlaceOf(c);
    place.component = indexOn(c.gameObject(), c);
    return place;
}

bool before(const Place& pa, const Place& pb) {
    // A parent's path is a prefix of its children's, and a prefix sorts first.
    if (pa.object != pb.object) return pa.object < pb.object;
    return pa.component < pb.component;
}

}  // namespace

namespace detail {

std::vector<std::size_t> treeOrder(const std::vector<const Component*>& items) {
    // Each place is found once, not once a comparison, and each object's components are
    // walked once for all of its items: a thousand components on one object would otherwise
    // make the sort cubic.
    std::vector<Place> places(items.size());
    std::unordered_map<const Component*, int> indexOfComponent;
    std::unordered_set<const GameObject*> walked;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const GameObject& object = items[i]->gameObject();
        if (walked.insert(&object).second) {
            const auto& parts = object.components();
            for (std::size_t k = 0; k < parts.size(); ++k) {
                indexOfComponent[parts[k].get()] = static_cast<int>(k);
            }
        }
        places[i] = objectPlaceOf(*items[i]);
        places[i].component = indexOfComponent[items[i]];
    }
    std::vector<std::size_t> order(items.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return before(places[a], places[b]); });
    return order;
}

}  // namespace detail

bool comesBefore(const Component& a, const Component& b) {
    if (&a == &b) return false;
    return before(placeOf(a), placeOf(b));
}

}  // namespace eng
