// A scrolled menu inside a scroll view that takes only touches beginning inside the view's
// viewport: buttons scrolled out of sight are clipped away, and must not be pressed through
// whatever is drawn around the view.
#pragma once

#include <vector>

#include "ScrolledMenu.h"

class ClippedScrolledMenu : public ScrolledMenu {
  public:
    static engine::RefPtr<ClippedScrolledMenu> createWithArray(
        const std::vector<engine::MenuItem*>& items);

    bool onTouchBegan(engine::Touch* touch) override;
};
