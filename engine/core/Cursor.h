// Cursor: how the pointer shows on a desktop, set by scripts (demo scenes hide and lock it for
// mouse look). Shown and free at every scene load; the desktop player applies it to its window,
// headless runs only record it.
#pragma once

namespace eng {

/// Shown and free unless a script says otherwise.
class Cursor {
  public:
    /// The system pointer is drawn.
    bool visible() const { return visible_; }
    /// Held at the window's centre, the mouse reporting motion only.
    bool locked() const { return locked_; }
    void setVisible(bool visible) { visible_ = visible; }
    void setLocked(bool locked) { locked_ = locked; }
    friend bool operator==(const Cursor&, const Cursor&) = default;

  private:
    bool visible_ = true;
    bool locked_ = false;
};

}  // namespace eng
