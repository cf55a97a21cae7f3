/*
 * Bends the progress of a wrapped interval action by a power curve. The wrapper keeps the time and
 * passes start, bent progress and stop to the inner action, whose own advance is not used.
 */
#include "engine/EaseActions.h"

#include <cmath>

namespace engine {

RefPtr<EaseIn> EaseIn::create(const RefPtr<IntervalAction>& action, float rate) {
    return RefPtr<EaseIn>(new EaseIn(action, rate));
}

void EaseIn::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseIn::update(float t) {
    // Progress of 1 or more is pinned to exactly 1, so the inner action finishes on its end value.
    inner_->update(t >= 1.f ? 1.f : std::pow(t, rate_));
}

void EaseIn::stop() {
    inner_->stop();
}

RefPtr<EaseOut> EaseOut::create(const RefPtr<IntervalAction>& action, float rate) {
    return RefPtr<EaseOut>(new EaseOut(action, rate));
}

void EaseOut::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseOut::update(float t) {
    inner_->update(t >= 1.f ? 1.f : std::pow(t, 1.f / rate_));
}

void EaseOut::stop() {
    inner_->stop();
}

}  // namespace engine
