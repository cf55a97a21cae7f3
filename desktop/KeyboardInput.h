// The keys of the desktop game: SDL's key events to the game's keys (GameKeys: Space and Up a
// finger at the middle of the screen, Escape the run's pause button); F11 switches the window
// between full screen and its size.
#pragma once

#include <SDL.h>

#include <functional>

#include "desktop/GameKeys.h"
#include "engine/Touch.h"
#include "engine/Types.h"

namespace desktop {

class KeyboardInput {
  public:
    // The keyboard's finger, out of the way of the mouse, a touch screen and the autopilot.
    static constexpr int kKeyTouchId = GameKeys::kKeyTouchId;
    using Sink = GameKeys::Sink;

    // Touches go to `sink`; full screen works on `window` (none when null).
    KeyboardInput(Sink sink, SDL_Window* window) : keys_(std::move(sink)), window_(window) {}

    // True when the event was a key of the game (a press of the finger keys counts as a player's
    // touch).
    bool handleEvent(const SDL_Event& event);
    // Before each frame: lifts the pause button's press of the frame before.
    void beforeFrame() { keys_.beforeFrame(); }
    // The finger, if down, is cancelled (focus lost, app sent to the background).
    void cancelAll() { keys_.cancelAll(); }
    bool isFingerDown() const { return keys_.isFingerDown(); }
    // A press of a finger key since the last call.
    bool takePlayerPress() { return keys_.takePlayerPress(); }

  private:
    void toggleFullScreen();

    GameKeys keys_;
    SDL_Window* window_;
};

}  // namespace desktop
