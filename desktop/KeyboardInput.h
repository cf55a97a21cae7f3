// The keys and gamepad buttons of the desktop game: the space bar, the up arrow and a gamepad's
// face buttons (A, B, X, Y) act as one finger at the middle of the screen (down while any is
// held); Escape and the gamepad's Start press the run's pause button when one is shown and can
// be pressed; F11 switches the window between full screen and its size; M mutes the sound and
// brings it back (for this session; the game's own sound switch is not changed).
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

    using MuteSink = std::function<void(bool muted)>;

    // Touches go to `sink`; full screen works on `window` (none when null).
    KeyboardInput(Sink sink, SDL_Window* window) : sink_(std::move(sink)), window_(window) {}
    // Where the mute key's changes go; nowhere unless set.
    void setMuteSink(MuteSink sink) { muteSink_ = std::move(sink); }
    bool isMuted() const { return muted_; }

    // True when the event was a key or gamepad button of the game (a press of a finger key or
    // button counts as a player's touch).
    bool handleEvent(const SDL_Event& event);
    // Before each frame: lifts the pause button's press of the frame before.
    void beforeFrame();
    // The finger, if down, is cancelled (focus lost, app sent to the background).
    void cancelAll();
    bool isFingerDown() const { return spaceDown_ || upDown_ || padButtonsDown_ != 0; }
    // A press of a finger key since the last call.
    bool takePlayerPress();

  private:
    void fingerKey(bool& key, bool down);
    void padButton(Uint8 button, bool down);
    void pressPauseButton();
    void toggleFullScreen();

    Sink sink_;
    SDL_Window* window_;
    bool spaceDown_ = false;
    bool upDown_ = false;
    unsigned padButtonsDown_ = 0;  // one bit per face button
    bool muted_ = false;
    MuteSink muteSink_;
    bool pausePressed_ = false;
    engine::Vec2 pausePoint_;
    bool playerPressed_ = false;
};

}  // namespace desktop
