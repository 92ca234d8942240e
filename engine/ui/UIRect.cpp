/*
 * Turns anchors, pivot, offsets and Transform scale into rectangles on the virtual screen.
 * placement() recurses up through the nearest ancestor with a UIRect and composes scale and offset
 * on the way back; screenRect() then maps the layout corners with them. Nothing is cached, so each
 * call sees the current Transforms.
 */
#include "engine/ui/UIRect.h"

#include <algorithm>
#include <glm/common.hpp>

#include "engine/core/EnabledList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace eng {

Rect Canvas::screenRect() const {
    return {{0.0f, 0.0f}, runtime().screenSize()};
}

void Canvas::onEnable() {
    EnabledList<Canvas>::of(runtime()).add(*this);
}

void Canvas::onDisable() {
    EnabledList<Canvas>::of(runtime()).remove(*this);
}

std::vector<Canvas*> canvasesInDrawOrder(const Runtime& runtime) {
    std::vector<Canvas*> canvases = EnabledList<Canvas>::of(runtime).items();
    sortInTreeOrder(canvases);
    // Stability matters: canvases with equal sortingOrder keep their tree order.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    return canvases;
}

UIRect::Placement UIRect::placement() const {
    const Rect screen{{0.0f, 0.0f}, runtime().screenSize()};
    if (gameObject().getComponent<Canvas>()) return {screen, glm::vec2(1.0f), glm::vec2(0.0f)};
    Placement parent{screen, glm::vec2(1.0f), glm::vec2(0.0f)};
    for (Transform* t = transform().parent(); t; t = t->parent()) {
        // Tested before UIRect, so a UIRect on the canvas object itself is ignored and the screen
        // stays the parent.
        if (t->gameObject().getComponent<Canvas>()) break;
        if (const auto* r = t->gameObject().getComponent<UIRect>()) {
            parent = r->placement();
            break;
        }
    }
    const Rect& p = parent.layout;
    const glm::vec2 lo = p.min + anchorMin * p.size(), hi = p.min + anchorMax * p.size();
    const glm::vec2 size = (hi - lo) + sizeDelta;
    const glm::vec2 shift = anchoredPosition + glm::vec2(transform().localPosition());
    const glm::vec2 pivotPoint = glm::mix(lo, hi, pivot) + shift;
    Placement out;
    out.layout = {pivotPoint - pivot * size, pivotPoint - pivot * size + size};
    // Scaling about the pivot, then by the parent: p -> parent(pivot + (p - pivot) * s).
    const glm::vec2 s(transform().localScale());
    out.scale = parent.scale * s;
    // With an unscaled parent, pivotPoint 100 and s 2, the offset is 100 - 200 = -100, so a layout
    // of 50..150 maps to 0..200.
    out.offset = parent.scale * (pivotPoint - pivotPoint * s) + parent.offset;
    return out;
}

Rect UIRect::screenRect() const {
    const Placement pl = placement();
    const glm::vec2 a = pl.toScreen(pl.layout.min), b = pl.toScreen(pl.layout.max);
    // A negative scale swaps the corners; sorting them keeps min below max, as contains() needs.
    return {glm::min(a, b), glm::max(a, b)};
}

}  // namespace eng
