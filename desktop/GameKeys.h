// The game's keys, without a windowing library (the desktop's KeyboardInput feeds it SDL's
// keys, the browser's WebSession the page's): the space bar and the up arrow act as one finger at
// the middle of the screen (down while either is held); Escape presses the run's pause button
// when one is shown and can be pressed, and lifts it before the next frame.
#pragma once

#include <functional>

#include "engine/Touch.h"
#include "engine/Types.h"

namespace desktop {

enum class GameKey { Space, Up, Escape };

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
    bool isFingerDown() const { return spaceDown_ || upDown_; }
    // A press of a finger key since the last call.
    bool takePlayerPress();

  private:
    void fingerKey(bool& key, bool down);
    void pressPauseButton();

    Sink sink_;
    bool spaceDown_ = false;
    bool upDown_ = false;
    bool pausePressed_ = false;
    engine::Vec2 pausePoint_;
    bool playerPressed_ = false;
};

}  // namespace desktop
