#include "engine/render/DrawList.h"

#include <algorithm>

#include "engine/core/EnabledList.h"
#include "engine/render/Renderer.h"

namespace eng {

DrawList DrawList::build(const Runtime& runtime, const glm::vec3& eye) {
    DrawList list;
    list.rebuild(runtime, eye);
    return list;
}

void DrawList::rebuild(const Runtime& runtime, const glm::vec3& eye) {
    opaque.clear();
    blended.clear();
    for (const Renderer* r : EnabledList<Renderer>::of(runtime).items()) r->appendDraws(*this, eye);
    // Stable: draws at one distance are one renderer's, and keep base-then-layers order.
    std::stable_sort(blended.begin(), blended.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
}

}  // namespace eng
