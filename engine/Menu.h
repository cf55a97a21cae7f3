// A node holding menu items that tracks one touch at a time. It claims a touch only when it is
// enabled and visible (with its ancestors) and the touch begins on one of its enabled items; it
// shows that item selected while the finger stays on it and fires it when the touch ends on
// it, unless the menu was disabled in the meantime. A cancel unselects without firing.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "engine/TouchListener.h"

namespace engine {

class Menu : public Node {
  public:
    enum class State { Waiting, TrackingTouch };

    static RefPtr<Menu> create();
    static RefPtr<Menu> create(std::initializer_list<MenuItem*> items);
    static RefPtr<Menu> createWithArray(const std::vector<MenuItem*>& items);
    Menu();

    // Anchor (0.5, 0.5) ignored for positioning, content size = visible size, position = the
    // visible centre, items added with z-order = index, cascading colour and opacity, and a
    // swallowing one-by-one touch listener.
    virtual bool initWithArray(const std::vector<MenuItem*>& items);

    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    State getState() const { return state_; }
    MenuItem* getSelectedItem() const { return selectedItem_.get(); }

    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);

    // The menu's own touch handling, for subclasses that install their own listener.
    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);

    TouchListenerOneByOne* getTouchListener() const { return touchListener_.get(); }

  protected:
    // The enabled, visible item under the touch, or null.
    MenuItem* getItemForTouch(const Touch* touch) const;
    // Replaces the menu's listener (removing the old one from the dispatcher).
    void setTouchListener(const RefPtr<TouchListenerOneByOne>& listener);

    bool enabled_ = true;
    State state_ = State::Waiting;
    RefPtr<MenuItem> selectedItem_;
    RefPtr<TouchListenerOneByOne> touchListener_;
};

}  // namespace engine
