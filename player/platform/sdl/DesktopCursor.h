// The game's cursor look on a desktop window: the system pointer hidden while the game hides it,
// relative mouse mode while it locks it; and Escape, which takes the pointer back before it quits.
#pragma once

#include "engine/core/Cursor.h"

namespace player::platform {

/// What an Escape press does.
enum class EscapeAction {
    Unlock,  ///< the window held the pointer: it is let go, and nothing quits
    Quit,    ///< the pointer was free: the player wants out
};

/// The look the window applies, and the player's right to take the pointer back. A scene that
/// locks the cursor asks for it every frame, so Escape alone would be undone a frame later: once
/// let go, the window keeps the pointer free and shown until the player clicks in it again, or
/// until the game stops asking for the lock.
class DesktopCursor {
  public:
    /// Escape was pressed with the game asking for `wanted`.
    EscapeAction escape(const eng::Cursor& wanted);
    /// A mouse button went down in the window: the game may hold the pointer again.
    void click() { letGo_ = false; }
    /// The look to show for `wanted`: itself, or shown and free while the player has let go.
    eng::Cursor shown(const eng::Cursor& wanted);
    /// After each frame: shows `shown(wanted)` through SDL, calling it only on a change.
    void apply(const eng::Cursor& wanted);
    /// Back to the system's own pointer (the window closes).
    void release();

  private:
    bool letGo_ = false;
    bool applied_ = false;
    eng::Cursor current_;
};

}  // namespace player::platform
