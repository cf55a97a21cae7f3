// The base of every pop-up: covers the whole screen and claims and swallows every touch, so
// nothing below reacts while it is open. Its own menus still work: they are drawn above it and
// are asked first.
#pragma once

#include "engine/Layer.h"
#include "engine/TouchListener.h"

class ModalLayer : public engine::Layer {
  public:
    bool init() override;
    void onExit() override;

    // Claims every touch, anywhere.
    virtual bool onTouchBegan(engine::Touch* touch);
    // Closes the pop-up: removes it from its parent with clean-up.
    virtual void menuCloseCallBack();

  protected:
    engine::Size winSize;
    engine::Vec2 winCenter;
    engine::RefPtr<engine::TouchListenerOneByOne> touchListener;
};
