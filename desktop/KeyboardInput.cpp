#include "desktop/KeyboardInput.h"

#include "engine/Log.h"

namespace desktop {

bool KeyboardInput::handleEvent(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return false;
    const bool down = event.type == SDL_KEYDOWN;
    const bool repeat = event.key.repeat != 0;
    switch (event.key.keysym.sym) {
        case SDLK_SPACE:
            keys_.key(GameKey::Space, down, repeat);
            return true;
        case SDLK_UP:
            keys_.key(GameKey::Up, down, repeat);
            return true;
        case SDLK_ESCAPE:
            keys_.key(GameKey::Escape, down, repeat);
            return true;
        case SDLK_F11:
            if (down && !repeat) toggleFullScreen();
            return true;
        default:
            return false;
    }
}

void KeyboardInput::toggleFullScreen() {
    if (!window_) return;
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        engine::log("runner: cannot switch full screen: %s", SDL_GetError());
}

}  // namespace desktop
