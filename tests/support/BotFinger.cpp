/*
 * Turns a bot's wish for the finger into touches, passing one on only when the wish changes. Both
 * routes share down_, while queuedDown_ follows only what went through send.
 */
#include "support/BotFinger.h"

#include "engine/Director.h"
#include "engine/Touch.h"
#include "game/StageLayer.h"

namespace testsupport {

BotFinger::BotFinger(int id) : id_(id) {}

BotFinger::BotFinger(int id, const engine::Vec2& at) : id_(id), at_(at) {}

void BotFinger::press(StageLayer& layer, bool down) {
    if (down == down_) return;
    down_ = down;
    if (down)
        layer.touchBegan(engine::Vec2());
    else
        layer.touchEnded(engine::Vec2());
}

void BotFinger::queue(bool down) {
    if (down == down_) return;
    down_ = down;
    send(down);
}

void BotFinger::liftQueued() {
    // Asks queuedDown_, since press can change down_ without the queue hearing of it. The send
    // clears the flag, so a second call queues nothing.
    if (queuedDown_) send(false);
    down_ = false;
}

void BotFinger::forget() {
    down_ = false;
    queuedDown_ = false;
}

engine::Vec2 BotFinger::point() const {
    if (at_) return *at_;
    const engine::Size size = engine::Director::getInstance().getVisibleSize();
    return engine::Vec2(size.width / 2.f, size.height / 2.f);
}

void BotFinger::send(bool down) {
    engine::Director::getInstance().queueTouch(
        down ? engine::TouchPhase::Began : engine::TouchPhase::Ended, id_, point());
    queuedDown_ = down;
    ++queuedTouches_;
}

}  // namespace testsupport
