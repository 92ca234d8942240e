#include "engine/render/DrawList.h"

#include <algorithm>

#include "engine/core/EnabledList.h"
#include "engine/render/Renderer.h"

namespace eng {

DrawList DrawList::build(const Runtime& runtime, const glm::vec3& eye) {
    DrawList list;
    for (const Renderer* r : EnabledList<Renderer>::of(runtime).items()) r->appendDraws(list, eye);
    // Stable: draws at one distance are one renderer's, and keep base-then-layers order.
    std::stable_sort(list.blended.begin(), list.blended.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
    return list;
}

}  // namespace eng
