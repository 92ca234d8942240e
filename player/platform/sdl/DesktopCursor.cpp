#include "player/platform/sdl/DesktopCursor.h"

#include <SDL.h>

namespace player::platform {

EscapeAction DesktopCursor::escape(const eng::Cursor& wanted) {
    if (!shown(wanted).locked()) return EscapeAction::Quit;
    letGo_ = true;
    return EscapeAction::Unlock;
}

eng::Cursor DesktopCursor::shown(const eng::Cursor& wanted) {
    // A game that no longer locks has let go itself; a later lock holds at once.
    if (!wanted.locked()) letGo_ = false;
    return letGo_ ? eng::Cursor{} : wanted;
}

void DesktopCursor::apply(const eng::Cursor& wanted) {
    const eng::Cursor look = shown(wanted);
    if (applied_ && look == current_) return;
    // Relative mode first: leaving it restores the pointer, which SDL_ShowCursor then settles.
    SDL_SetRelativeMouseMode(look.locked() ? SDL_TRUE : SDL_FALSE);
    SDL_ShowCursor(look.visible() ? SDL_ENABLE : SDL_DISABLE);
    current_ = look;
    applied_ = true;
}

void DesktopCursor::release() {
    if (applied_ && current_ == eng::Cursor{}) return;
    SDL_SetRelativeMouseMode(SDL_FALSE);
    SDL_ShowCursor(SDL_ENABLE);
    current_ = eng::Cursor{};
    applied_ = true;
}

}  // namespace player::platform
