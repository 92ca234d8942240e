#include "engine/core/EnabledList.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace eng {

namespace {

struct Place {
    std::vector<int> object;  ///< scene, root, then the child index at each level
    int component = 0;        ///< on its object
};

Place placeOf(const Component& c) {
    Place place;
    const GameObject& object = c.gameObject();
    const auto& parts = object.components();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].get() == &c) place.component = static_cast<int>(i);
    }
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

}  // namespace

bool comesBefore(const Component& a, const Component& b) {
    if (&a == &b) return false;
    const Place pa = placeOf(a), pb = placeOf(b);
    // A parent's path is a prefix of its children's, and a prefix sorts first.
    if (pa.object != pb.object) return pa.object < pb.object;
    return pa.component < pb.component;
}

}  // namespace eng
