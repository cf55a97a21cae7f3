/*
 * Translates SDL controller and key events into presses and releases on `keys_`, which turns them
 * into touches, while full screen and mute are carried out here. handleEvent tests controller
 * buttons first, then keys by their symbol, and answers false for other events so the caller can
 * use them.
 */
#include "ports/sdl/KeyboardInput.h"

#include "engine/Log.h"

namespace desktop {
namespace {

// Leaves `key` unset for a button without a mapping, so the result must be tested before `key` is
// read.
bool padKey(Uint8 button, driver::GameKey& key) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            key = driver::GameKey::PadA;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
            key = driver::GameKey::PadB;
            return true;
        case SDL_CONTROLLER_BUTTON_X:
            key = driver::GameKey::PadX;
            return true;
        case SDL_CONTROLLER_BUTTON_Y:
            key = driver::GameKey::PadY;
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            key = driver::GameKey::PadStart;
            return true;
        default:
            return false;
    }
}

}  // namespace

bool KeyboardInput::handleEvent(const SDL_Event& event) {
    if (event.type == SDL_CONTROLLERBUTTONDOWN || event.type == SDL_CONTROLLERBUTTONUP) {
        driver::GameKey key;
        if (padKey(event.cbutton.button, key))
            keys_.key(key, event.type == SDL_CONTROLLERBUTTONDOWN, false);
        return true;
    }
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return false;
    const bool down = event.type == SDL_KEYDOWN;
    // SDL sends further key-down events while a key is held, marked as repeats; controller buttons
    // have none, hence the plain false above.
    const bool repeat = event.key.repeat != 0;
    switch (event.key.keysym.sym) {
        case SDLK_SPACE:
            keys_.key(driver::GameKey::Space, down, repeat);
            return true;
        case SDLK_UP:
            keys_.key(driver::GameKey::Up, down, repeat);
            return true;
        case SDLK_ESCAPE:
            keys_.key(driver::GameKey::Escape, down, repeat);
            return true;
        case SDLK_F11:
            // Only the first press switches; otherwise holding the key would flip the window back
            // and forth.
            if (down && !repeat) toggleFullScreen();
            return true;
        case SDLK_m:
            if (down && !repeat) {
                // The state flips even without a sink, so isMuted() stays in step with the key.
                muted_ = !muted_;
                if (muteSink_) muteSink_(muted_);
            }
            return true;
        default:
            return false;
    }
}

void KeyboardInput::toggleFullScreen() {
    if (!window_) return;
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this one test
    // recognises both kinds of full screen.
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        engine::log("runner: cannot switch full screen: %s", SDL_GetError());
}

}  // namespace desktop
