/*
 * Follows the left mouse button and the fingers from press to release and passes each change on as
 * a touch with an id, a phase and a design point. Positions go through WindowGeometry to pixels of
 * the game's part, then through the view to design points. The last point of each held touch is
 * remembered, because cancelAll has no event to take a position from. Moves and releases count
 * only after an accepted press, so the receiver gets no Moved or Ended without a Began.
 */
#include "ports/sdl/TouchInput.h"

#include "engine/Director.h"

namespace desktop {
namespace {

engine::Vec2 mouseToDesign(int x, int y, const engine::View& view, const WindowGeometry& geometry) {
    const engine::Vec2 pixel = geometry.windowToGame(static_cast<float>(x), static_cast<float>(y));
    return view.pixelToDesign(pixel.x, pixel.y);
}

// SDL reports a finger as a fraction of the window, 0 to 1 on each axis, so the window's size in
// mouse units plays no part here.
engine::Vec2 fingerToDesign(float x, float y, const engine::View& view,
                            const WindowGeometry& geometry) {
    const engine::Vec2 pixel = geometry.fractionToGame(x, y);
    return view.pixelToDesign(pixel.x, pixel.y);
}

}  // namespace

void TouchInput::queue(engine::TouchPhase phase, int id, const engine::Vec2& point) {
    if (sink_)
        sink_(phase, id, point);
    else
        engine::Director::getInstance().queueTouch(phase, id, point);
}

void TouchInput::handleEvent(const SDL_Event& event, const engine::View& view,
                             const engine::Size& windowSize) {
    // With the view's frame as the whole drawable, the game's origin is 0,0 and no bar is
    // subtracted.
    handleEvent(event, view, WindowGeometry::whole(windowSize, view.getFrameSize()));
}

void TouchInput::handleEvent(const SDL_Event& event, const engine::View& view,
                             const WindowGeometry& geometry) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                return;
            // A second press while the button is held, from another mouse for instance, is
            // dropped, so one Began is matched by one Ended.
            if (mouseDown_) return;
            mouseDown_ = true;
            mouseLastPoint_ = mouseToDesign(event.button.x, event.button.y, view, geometry);
            queue(engine::TouchPhase::Began, kMouseTouchId, mouseLastPoint_);
            return;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return;
            mouseLastPoint_ = mouseToDesign(event.motion.x, event.motion.y, view, geometry);
            queue(engine::TouchPhase::Moved, kMouseTouchId, mouseLastPoint_);
            return;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                !mouseDown_)
                return;
            mouseDown_ = false;
            mouseLastPoint_ = mouseToDesign(event.button.x, event.button.y, view, geometry);
            queue(engine::TouchPhase::Ended, kMouseTouchId, mouseLastPoint_);
            return;
        case SDL_FINGERDOWN: {
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
            const engine::TouchIdMap::Finger* finger =
                fingers_.press(event.tfinger.fingerId,
                               fingerToDesign(event.tfinger.x, event.tfinger.y, view, geometry));
            // A press that yields no finger queues nothing.
            if (finger) queue(engine::TouchPhase::Began, finger->touchId, finger->lastPoint);
            return;
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
            engine::TouchIdMap::Finger* finger = fingers_.find(event.tfinger.fingerId);
            if (!finger) return;
            // Stored even on release, so Ended carries the final position, not that of the last
            // move.
            finger->lastPoint = fingerToDesign(event.tfinger.x, event.tfinger.y, view, geometry);
            if (event.type == SDL_FINGERMOTION) {
                queue(engine::TouchPhase::Moved, finger->touchId, finger->lastPoint);
                return;
            }
            // Queued before the release, while the finger's entry still holds the id and point.
            queue(engine::TouchPhase::Ended, finger->touchId, finger->lastPoint);
            fingers_.release(event.tfinger.fingerId);
            return;
        }
        default:
            return;
    }
}

void TouchInput::cancelAll() {
    if (mouseDown_) queue(engine::TouchPhase::Cancelled, kMouseTouchId, mouseLastPoint_);
    mouseDown_ = false;
    for (const engine::TouchIdMap::Finger& finger : fingers_)
        queue(engine::TouchPhase::Cancelled, finger.touchId, finger.lastPoint);
    // After this a late finger-up finds no entry, so a cancelled touch does not also end.
    fingers_.clear();
}

}  // namespace desktop
