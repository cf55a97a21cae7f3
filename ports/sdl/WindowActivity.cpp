/*
 * Keeps a separate flag for each reason to be in the background, so undoing one leaves the others
 * standing: a window both hidden and minimised still wants the background after a restore.
 */
#include "ports/sdl/WindowActivity.h"

#include <SDL.h>

namespace desktop {

void WindowActivity::onWindowEvent(uint8_t windowEvent) {
    switch (windowEvent) {
        case SDL_WINDOWEVENT_MINIMIZED:
            minimized_ = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            minimized_ = false;
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            hidden_ = true;
            break;
        case SDL_WINDOWEVENT_SHOWN:
            hidden_ = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            break;
        default:
            break;
    }
}

// The player's setting excuses lost focus only; a minimised window goes to the background
// regardless.
bool WindowActivity::wantsBackground() const {
    return minimized_ || hidden_ || (!focused_ && !keepRunningUnfocused_);
}

}  // namespace desktop
