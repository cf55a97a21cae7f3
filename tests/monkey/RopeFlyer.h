// Flies the rope of a run (or of the tutorial) with the avoiding pilot, through real touches of
// one finger of its own queued on the engine, as a player's finger would.
#pragma once

#include "InProcessApp.h"
#include "support/StageBot.h"

class StageLayer;
class TutorialLayer;

namespace monkey {

class RopeFlyer {
  public:
    static constexpr int kFinger = 9;

    // Before a frame of a run: the finger goes down or lifts as the pilot wants. Another finger
    // may have taken over the rope meanwhile; the flyer then puts its own down afresh.
    void fly(InProcessApp& app, StageLayer& stage);
    void fly(InProcessApp& app, const TutorialLayer& tutorial);
    // Lifts the finger if it is down (nothing to fly).
    void release(InProcessApp& app);
    // The app left for the background, which cancelled every finger.
    void forgetFinger() { down_ = false; }
    bool isDown() const { return down_; }

  private:
    void apply(InProcessApp& app, bool wanted, bool touching);

    testsupport::AvoidingPilot pilot_;
    const void* flown_ = nullptr;
    bool down_ = false;
};

}  // namespace monkey
