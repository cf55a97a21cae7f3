// Turns the page's mouse and touch events into engine touches in design points. The main mouse
// button is finger 0; each touch gets the lowest free id from 1 up for as long as it is down, as
// on the desktop (engine::TouchIdMap). Positions arrive in CSS pixels from the canvas's top-left
// corner.
#pragma once

#include "engine/TouchIdMap.h"
#include "engine/Types.h"
#include "engine/View.h"

namespace web {

class PageTouches {
  public:
    static constexpr int kMouseTouchId = 0;

    // `cssSize`: the canvas's size on the page, in CSS pixels.
    void mouseDown(const engine::Vec2& css, const engine::View& view, const engine::Size& cssSize);
    void mouseMove(const engine::Vec2& css, const engine::View& view, const engine::Size& cssSize);
    void mouseUp(const engine::Vec2& css, const engine::View& view, const engine::Size& cssSize);
    void touchStart(long pageId, const engine::Vec2& css, const engine::View& view,
                    const engine::Size& cssSize);
    void touchMove(long pageId, const engine::Vec2& css, const engine::View& view,
                   const engine::Size& cssSize);
    // `cancelled`: the browser took the touch away (a gesture, an alert).
    void touchEnd(long pageId, bool cancelled, const engine::Vec2& css, const engine::View& view,
                  const engine::Size& cssSize);
    // Every finger that is down is cancelled (the page lost the focus or was hidden).
    void cancelAll();

  private:
    engine::TouchIdMap fingers_{kMouseTouchId + 1};
    bool mouseDown_ = false;
    engine::Vec2 mouseLastPoint_;
};

}  // namespace web
