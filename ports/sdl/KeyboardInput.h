// The keys and gamepad buttons of the desktop game: the space bar, the up arrow and a gamepad's
// face buttons (A, B, X, Y) act as one finger at the middle of the screen (down while any is
// held); Escape and the gamepad's Start press the run's pause button when one is shown and can
// be pressed; F11 switches the window between full screen and its size; M mutes the sound and
// brings it back (for this session; the game's own sound switch is not changed).
#pragma once

#include <SDL.h>

#include <functional>

#include "driver/GameKeys.h"
#include "engine/Touch.h"
#include "engine/Types.h"

namespace desktop {

class KeyboardInput {
  public:
    // The keyboard's finger, out of the way of the mouse, a touch screen and the autopilot.
    static constexpr int kKeyTouchId = driver::GameKeys::kKeyTouchId;
    using Sink = driver::GameKeys::Sink;

    using MuteSink = std::function<void(bool muted)>;

    // Touches go to `sink`; full screen works on `window` (none when null).
    KeyboardInput(Sink sink, SDL_Window* window) : keys_(std::move(sink)), window_(window) {}
    // Where the mute key's changes go; nowhere unless set.
    void setMuteSink(MuteSink sink) { muteSink_ = std::move(sink); }
    bool isMuted() const { return muted_; }

    // True when the event was a key or gamepad button of the game (a press of a finger key or
    // button counts as a player's touch).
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

    driver::GameKeys keys_;
    SDL_Window* window_;
    bool muted_ = false;
    MuteSink muteSink_;
};

}  // namespace desktop
