#include "RopeFlyer.h"

#include "game/StageLayer.h"
#include "support/BarOpening.h"
#include "tutorial/TutorialLayer.h"

namespace monkey {

void RopeFlyer::fly(StageLayer& stage) {
    if (stage.getIsGameEnd() || !stage.getPlayer()) {
        release();
        return;
    }
    if (flown_ != &stage) {
        planner_.reset();
        flown_ = &stage;
    }
    const bool wanted = RopePlanner::wantsFinger(stage.getPlayer()->getPositionY(),
                                                 stage.getSpeedY(), planner_.target(stage));
    apply(wanted, stage.getIsTouching());
}

void RopeFlyer::fly(const TutorialLayer& tutorial) {
    if (!tutorial.getPlayer()) {
        release();
        return;
    }
    flown_ = &tutorial;
    apply(testsupport::wantsFingerThroughOpening(tutorial), finger_.isDown());
}

void RopeFlyer::apply(bool wanted, bool touching) {
    // Another finger holds the rope: nothing to add.
    if (wanted && touching && !finger_.isDown()) return;
    // Another finger's lift let go of the rope under this one: down afresh.
    if (wanted && !touching && finger_.isDown()) finger_.queue(false);
    finger_.queue(wanted);
}

void RopeFlyer::release() {
    finger_.queue(false);
    flown_ = nullptr;
}

}  // namespace monkey
