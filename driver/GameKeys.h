// The game's keys, without a windowing library (the desktop's KeyboardInput feeds it SDL's
// keys and gamepad buttons, the browser's WebSession the page's keys): the space bar, the up
// arrow and a gamepad's face buttons act as one finger at the middle of the screen (down while
// any is held); Escape and the gamepad's Start press the run's pause button when one is shown
// and can be pressed, and lift it before the next frame.
#pragma once

#include <functional>

#include "engine/Touch.h"
#include "engine/Types.h"

namespace driver {

enum class GameKey { Space, Up, Escape, PadA, PadB, PadX, PadY, PadStart };

class GameKeys {
  public:
    // The keys' fingers, out of the way of the mouse, a touch screen and the autopilot.
    static constexpr int kKeyTouchId = 30;
    using Sink = std::function<void(engine::TouchPhase, int, const engine::Vec2&)>;

    explicit GameKeys(Sink sink) : sink_(std::move(sink)) {}

    // `repeat`: the key is held and the system repeats it.
    void key(GameKey key, bool down, bool repeat);
    // Before each frame: lifts the pause button's press of the frame before.
    void beforeFrame();
    // The finger, if down, is cancelled (focus lost, page hidden).
    void cancelAll();
    bool isFingerDown() const { return spaceDown_ || upDown_ || padButtonsDown_ != 0; }
    // A press of a finger key since the last call.
    bool takePlayerPress();

  private:
    void fingerKey(bool& key, bool down);
    void padButton(unsigned bit, bool down);
    void fingerChanged(bool wasDown);
    void pressPauseButton();

    Sink sink_;
    bool spaceDown_ = false;
    bool upDown_ = false;
    unsigned padButtonsDown_ = 0;  // one bit per face button
    bool pausePressed_ = false;
    engine::Vec2 pausePoint_;
    bool playerPressed_ = false;
};

}  // namespace driver
