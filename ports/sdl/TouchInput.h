// Turns SDL's mouse and finger events into engine touches in design points. The left mouse
// button is finger 0; each finger of a touch screen gets the lowest free id from 1 up for as long
// as it is down (engine::TouchIdMap). Touches that SDL synthesises from the other kind of device
// are ignored, so a finger is never counted twice.
#pragma once

#include <SDL.h>

#include <functional>

#include "engine/Touch.h"
#include "engine/TouchIdMap.h"
#include "engine/Types.h"
#include "engine/View.h"
#include "ports/sdl/WindowGeometry.h"

namespace desktop {

class TouchInput {
  public:
    static constexpr int kMouseTouchId = 0;
    // Where the touches go; the director's touch queue unless set.
    using Sink = std::function<void(engine::TouchPhase, int, const engine::Vec2&)>;
    void setSink(Sink sink) { sink_ = std::move(sink); }

    // Queues the touch an event stands for on the director. `geometry` places the view's frame
    // (the game's part of the window) in the window; a touch on a bar beside the game maps to a
    // point beyond its edge.
    void handleEvent(const SDL_Event& event, const engine::View& view,
                     const WindowGeometry& geometry);
    // The same for a view drawn on the whole window. `windowSize` is the window's size in the
    // units of mouse coordinates; the view's frame size is the drawing size in pixels.
    void handleEvent(const SDL_Event& event, const engine::View& view,
                     const engine::Size& windowSize);
    // Every finger that is down is cancelled (focus lost, app sent to the background).
    void cancelAll();
    size_t getDownCount() const {
        return static_cast<size_t>(fingers_.size()) + (mouseDown_ ? 1 : 0);
    }

  private:
    void queue(engine::TouchPhase phase, int id, const engine::Vec2& point);

    Sink sink_;
    engine::TouchIdMap fingers_{kMouseTouchId + 1};
    bool mouseDown_ = false;
    engine::Vec2 mouseLastPoint_;
};

}  // namespace desktop
