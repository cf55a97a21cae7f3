// A menu that lives inside a scrolling container. It lets the container see the touches too,
// and cancels a button press once the container has moved the menu more than 10 points from
// where the touch began. Its parent must be the node the container moves.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/Menu.h"

class ScrolledMenu : public engine::Menu {
  public:
    static engine::RefPtr<ScrolledMenu> create();
    static engine::RefPtr<ScrolledMenu> create(std::initializer_list<engine::MenuItem*> items);
    static engine::RefPtr<ScrolledMenu> createWithItems(engine::MenuItem* item,
                                                        const std::vector<engine::MenuItem*>& more);
    static engine::RefPtr<ScrolledMenu> createWithArray(
        const std::vector<engine::MenuItem*>& items);

    bool initWithArray(const std::vector<engine::MenuItem*>& items) override;

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    // A drag that moves the parent strictly more than this cancels the press.
    static constexpr float kScrollCancelDistance = 10.f;

  private:
    engine::Vec2 parentPositionAtBegan_;
};
