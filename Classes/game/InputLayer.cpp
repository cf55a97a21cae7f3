/*
 * Turns the engine's batches of touches into calls about a single finger. The listener is built
 * once in init, registered in onEnter and removed in onExit. The began handler stores the finger's
 * id in touchId, and the moved and ended handlers search their batch for that id.
 */
#include "game/InputLayer.h"

#include "engine/Director.h"
#include "engine/Touch.h"

engine::RefPtr<InputLayer> InputLayer::create() {
    return engine::makeRef<InputLayer>();
}

bool InputLayer::init() {
    if (!engine::Layer::init()) return false;
    winSize = engine::Director::getInstance().getVisibleSize();
    centerPosition = engine::Vec2(winSize.width * 0.5f, winSize.height * 0.5f);
    listener = engine::TouchListenerAllAtOnce::create();
    listener->onTouchesBegan = [this](const std::vector<engine::Touch*>& t) { touchesBegan(t); };
    listener->onTouchesMoved = [this](const std::vector<engine::Touch*>& t) { touchesMoved(t); };
    listener->onTouchesEnded = [this](const std::vector<engine::Touch*>& t) { touchesEnded(t); };
    // A finger the system took away has left the screen as surely as a lifted one.
    listener->onTouchesCancelled = [this](const std::vector<engine::Touch*>& t) {
        touchesEnded(t);
    };
    return true;
}

// Listening from entering to leaving the screen, so a layer that comes back listens again.
void InputLayer::onEnter() {
    engine::Layer::onEnter();
    // Guards against registering the same listener twice.
    if (!listener->isRegistered()) {
        engine::Director::getInstance().getEventDispatcher().addListenerWithSceneGraphPriority(
            listener, this);
    }
}

void InputLayer::onExit() {
    // The layer keeps its own reference, so the listener survives removal and can be registered
    // again.
    engine::Director::getInstance().getEventDispatcher().removeListener(listener.get());
    engine::Layer::onExit();
}

// Every finger in the batch is reported, but only the last stays followed: ids 3 and 5 give two
// touchBegan calls, and later only 5 is heard.
void InputLayer::touchesBegan(const std::vector<engine::Touch*>& touches) {
    for (engine::Touch* touch : touches) {
        touchId = touch->getId();
        if (delegate) delegate->touchBegan(touch->getLocation());
    }
}

// Null when the batch holds only other fingers, which the callers then ignore.
engine::Touch* InputLayer::findFollowed(const std::vector<engine::Touch*>& touches) const {
    for (engine::Touch* touch : touches) {
        if (touch->getId() == touchId) return touch;
    }
    return nullptr;
}

void InputLayer::touchesMoved(const std::vector<engine::Touch*>& touches) {
    engine::Touch* touch = findFollowed(touches);
    if (touch && delegate) delegate->touchMoved(touch->getLocation());
}

void InputLayer::touchesEnded(const std::vector<engine::Touch*>& touches) {
    engine::Touch* touch = findFollowed(touches);
    if (touch && delegate) delegate->touchEnded(touch->getLocation());
}
