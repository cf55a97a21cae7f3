/*
 * Gives actions their clocks: a timed action turns summed frame time into progress, an instant one
 * fires once and hands back all its time.
 */
#include "engine/Action.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
    done_ = false;
}

void Action::stop() {}

void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.f;
}

float IntervalAction::advance(float dt) {
    if (done_) return dt;
    elapsed_ += dt;
    if (elapsed_ >= duration_ - kActionTimeEpsilon) {
        update(1.f);
        done_ = true;
        float left = elapsed_ - duration_;
        // With a duration of 1, reaching 1.15 leaves 0.15 for the next action; a remainder within
        // the epsilon counts as 0.
        return left > kActionTimeEpsilon ? left : 0.f;
    }
    update(duration_ > 0.f ? elapsed_ / duration_ : 1.f);
    return -1.f;
}

float InstantAction::advance(float dt) {
    if (!done_) {
        done_ = true;
        execute();
    }
    return dt;
}

}  // namespace engine
