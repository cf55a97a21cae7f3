/*
 * Measures the visible screen and registers a touch listener that blocks whatever lies below the
 * pop-up.
 */
#include "ModalLayer.h"

#include "engine/Director.h"

bool ModalLayer::init() {
    if (!engine::Layer::init()) return false;
    engine::Director& director = engine::Director::getInstance();
    winSize = director.getVisibleSize();
    winCenter = engine::Vec2(winSize.width / 2.f, winSize.height / 2.f);
    touchListener = engine::TouchListenerOneByOne::create();
    touchListener->setSwallowTouches(true);
    // Goes through the virtual method, so a subclass can override which touches are claimed.
    touchListener->onTouchBegan = [this](engine::Touch* touch) { return onTouchBegan(touch); };
    director.getEventDispatcher().addListenerWithSceneGraphPriority(touchListener, this);
    return true;
}

void ModalLayer::onExit() {
    // The listener's callback captures this layer, so it is taken out of the dispatcher when the
    // layer leaves the screen.
    if (touchListener)
        engine::Director::getInstance().getEventDispatcher().removeListener(touchListener.get());
    engine::Layer::onExit();
}

bool ModalLayer::onTouchBegan(engine::Touch*) {
    return true;
}

void ModalLayer::menuCloseCallBack() {
    removeFromParent(true);
}
