/*
 * Converts page positions to design points and queues them as touches with the Director. A mouse
 * press or finger opens a sequence that moves continue and an end or cancel closes; events with no
 * open sequence are dropped. The last point of each is kept, because cancelAll has no event to
 * take a position from.
 */
#include "ports/web/PageTouches.h"

#include "engine/Director.h"

namespace web {
namespace {

void queue(engine::TouchPhase phase, int id, const engine::Vec2& point) {
    engine::Director::getInstance().queueTouch(phase, id, point);
}

// CSS pixels are first scaled to frame pixels, then mapped by the view. With a frame 1600 wide on
// a canvas 800 wide, x 100 becomes pixel 200. A canvas side of zero uses a scale of 1, which
// avoids dividing by zero.
engine::Vec2 toDesign(const engine::Vec2& css, const engine::View& view,
                      const engine::Size& cssSize) {
    const engine::Size& frame = view.getFrameSize();
    const float sx = cssSize.width > 0.f ? frame.width / cssSize.width : 1.f;
    const float sy = cssSize.height > 0.f ? frame.height / cssSize.height : 1.f;
    return view.pixelToDesign(css.x * sx, css.y * sy);
}

}  // namespace

void PageTouches::mouseDown(const engine::Vec2& css, const engine::View& view,
                            const engine::Size& cssSize) {
    if (mouseDown_) return;
    mouseDown_ = true;
    mouseLastPoint_ = toDesign(css, view, cssSize);
    queue(engine::TouchPhase::Began, kMouseTouchId, mouseLastPoint_);
}

void PageTouches::mouseMove(const engine::Vec2& css, const engine::View& view,
                            const engine::Size& cssSize) {
    if (!mouseDown_) return;
    mouseLastPoint_ = toDesign(css, view, cssSize);
    queue(engine::TouchPhase::Moved, kMouseTouchId, mouseLastPoint_);
}

void PageTouches::mouseUp(const engine::Vec2& css, const engine::View& view,
                          const engine::Size& cssSize) {
    if (!mouseDown_) return;
    mouseDown_ = false;
    mouseLastPoint_ = toDesign(css, view, cssSize);
    queue(engine::TouchPhase::Ended, kMouseTouchId, mouseLastPoint_);
}

void PageTouches::touchStart(long pageId, const engine::Vec2& css, const engine::View& view,
                             const engine::Size& cssSize) {
    const engine::TouchIdMap::Finger* finger = fingers_.press(pageId, toDesign(css, view, cssSize));
    // With no finger from press there is no Began, so nothing is queued.
    if (finger) queue(engine::TouchPhase::Began, finger->touchId, finger->lastPoint);
}

void PageTouches::touchMove(long pageId, const engine::Vec2& css, const engine::View& view,
                            const engine::Size& cssSize) {
    engine::TouchIdMap::Finger* finger = fingers_.find(pageId);
    if (!finger) return;
    // Written into the map's own entry, where cancelAll later reads it.
    finger->lastPoint = toDesign(css, view, cssSize);
    queue(engine::TouchPhase::Moved, finger->touchId, finger->lastPoint);
}

void PageTouches::touchEnd(long pageId, bool cancelled, const engine::Vec2& css,
                           const engine::View& view, const engine::Size& cssSize) {
    engine::TouchIdMap::Finger* finger = fingers_.find(pageId);
    if (!finger) return;
    finger->lastPoint = toDesign(css, view, cssSize);
    queue(cancelled ? engine::TouchPhase::Cancelled : engine::TouchPhase::Ended, finger->touchId,
          finger->lastPoint);
    // Released only after queueing, since finger points to the entry being given up.
    fingers_.release(pageId);
}

void PageTouches::cancelAll() {
    if (mouseDown_) queue(engine::TouchPhase::Cancelled, kMouseTouchId, mouseLastPoint_);
    mouseDown_ = false;
    for (const engine::TouchIdMap::Finger& finger : fingers_)
        queue(engine::TouchPhase::Cancelled, finger.touchId, finger.lastPoint);
    // Once cleared, a late move or end from a cancelled finger finds no entry and is ignored.
    fingers_.clear();
}

}  // namespace web
