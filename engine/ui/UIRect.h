// Screen-space UI placement: a Canvas covers the runtime's virtual screen, and each UI object's
// UIRect places it inside its parent's rect by anchors, pivot, position and size (pixels,
// origin bottom-left), the way phone UI layouts stretch across screen shapes.
#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/Component.h"

namespace eng {

class Runtime;

/// A rectangle in screen pixels, origin bottom-left.
struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    /// Edges included, so a touch on the border of a button still counts.
    bool contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y;
    }
};

/// The root of a UI tree, drawn over the 3D view on the whole virtual screen.
class Canvas : public Component {
  public:
    int sortingOrder = 0;  ///< higher canvases draw (and take touches) over lower ones

    /// The whole virtual screen.
    Rect screenRect() const;

    void onEnable() override;
    void onDisable() override;
};

/// The runtime's enabled canvases in the order they draw and take touches: by sortingOrder,
/// then in search order (scenes in load order, depth first, parents first).
std::vector<Canvas*> canvasesInDrawOrder(const Runtime& runtime);

class UIRect : public Component {
  public:
    glm::vec2 anchorMin{0.5f,
                        0.5f};  ///< 0..1 of the parent rect: where the lower-left corner hangs
    glm::vec2 anchorMax{0.5f,
                        0.5f};    ///< 0..1 of the parent rect: where the upper-right corner hangs
    glm::vec2 pivot{0.5f, 0.5f};  ///< 0..1 of this rect: the point placed and scaled about
    glm::vec2 anchoredPosition{0.0f};     ///< pixels from the anchors' reference point to the pivot
    glm::vec2 sizeDelta{100.0f, 100.0f};  ///< pixels added to the anchors' span

    /// Where the element is on screen, in pixels: laid out in the parent's rect (the nearest
    /// ancestor with a UIRect, or the canvas / screen), moved by the Transform's local x, y and
    /// scaled by its local scale about the pivot, parents' scales included.
    Rect screenRect() const;

    /// The layout rect before any scale, and the scale and offset that map it to the screen.
    struct Placement {
        Rect layout;
        glm::vec2 scale{1.0f};
        glm::vec2 offset{0.0f};
        glm::vec2 toScreen(glm::vec2 p) const { return p * scale + offset; }
    };
    Placement placement() const;
};

}  // namespace eng
