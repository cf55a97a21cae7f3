// Flies the rope of a run (or of the tutorial) with the game's rope planner, through real touches
// of one finger of its own queued on the engine, as a player's finger would.
#pragma once

#include "driver/RopePlanner.h"
#include "support/BotFinger.h"

class StageLayer;
class TutorialLayer;

namespace monkey {

class RopeFlyer {
  public:
    static constexpr int kFinger = 9;

    // Before a frame of a run: the finger goes down or lifts as the planner wants. Another
    // finger may have taken over the rope meanwhile; the flyer then puts its own down afresh.
    void fly(StageLayer& stage);
    void fly(const TutorialLayer& tutorial);
    // Lifts the finger if it is down (nothing to fly).
    void release();
    // The app left for the background, which cancelled every finger.
    void forgetFinger() { finger_.forget(); }
    bool isDown() const { return finger_.isDown(); }

  private:
    void apply(bool wanted, bool touching);

    RopePlanner planner_;
    testsupport::BotFinger finger_{kFinger};
    const void* flown_ = nullptr;
};

}  // namespace monkey
