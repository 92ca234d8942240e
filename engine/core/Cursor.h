// Cursor: how the pointer shows on a desktop, set by scripts (demo scenes hide and lock it for
// mouse look). Shown and free at every scene load; the desktop player applies it to its window,
// headless runs only record it.
#pragma once

namespace eng {

class Cursor {
  public:
    bool visible() const { return visible_; }
    /// Held at the window's centre, the mouse reporting motion only.
    bool locked() const { return locked_; }
    void setVisible(bool visible) { visible_ = visible; }
    void setLocked(bool locked) { locked_ = locked; }

  private:
    bool visible_ = true;
    bool locked_ = false;
};

}  // namespace eng
