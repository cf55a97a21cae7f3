// The keys of the desktop game: the space bar and the up arrow act as one finger at the middle
// of the screen (down while either is held); Escape presses the run's pause button when one is
// shown and can be pressed; F11 switches the window between full screen and its size.
#pragma once

#include <SDL.h>

#include <functional>

#include "engine/Touch.h"
#include "engine/Types.h"

namespace desktop {

class KeyboardInput {
  public:
    // The keyboard's finger, out of the way of the mouse, a touch screen and the autopilot.
    static constexpr int kKeyTouchId = 30;
    using Sink = std::function<void(engine::TouchPhase, int, const engine::Vec2&)>;

    // Touches go to `sink`; full screen works on `window` (none when null).
    KeyboardInput(Sink sink, SDL_Window* window) : sink_(std::move(sink)), window_(window) {}

    // True when the event was a key of the game (a press of the finger keys counts as a player's
    // touch).
    bool handleEvent(const SDL_Event& event);
    // Before each frame: lifts the pause button's press of the frame before.
    void beforeFrame();
    // The finger, if down, is cancelled (focus lost, app sent to the background).
    void cancelAll();
    bool isFingerDown() const { return spaceDown_ || upDown_; }
    // A press of a finger key since the last call.
    bool takePlayerPress();

  private:
    void fingerKey(bool& key, bool down);
    void pressPauseButton();
    void toggleFullScreen();

    Sink sink_;
    SDL_Window* window_;
    bool spaceDown_ = false;
    bool upDown_ = false;
    bool pausePressed_ = false;
    engine::Vec2 pausePoint_;
    bool playerPressed_ = false;
};

}  // namespace desktop
