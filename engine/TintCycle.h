// Tints its node to each colour of a list in turn, one step of a fixed duration per colour, and
// starts over after the last, for ever. It colours the node exactly as a repeat-forever of a
// sequence of tint-to actions would, frame for frame, at a fraction of the cost: one object
// and one flat step per frame instead of three levels of actions.
//
// The cycles of one palette share one clock: the colour of every phase of the cycle (every
// number of frames since a cycle started, at the frame time first seen) is worked out once, and a
// cycle whose own state has met that clock's reads its colour by its phase instead of computing
// it. A cycle leaves the clock for good when fed another time step, and for as long as its node
// was recoloured from outside at a step's start; its colours are the same either way.
#pragma once

#include <memory>
#include <vector>

#include "engine/Action.h"
#include "engine/Types.h"

namespace engine {

class TintCycle : public Action {
  public:
    using Palette = std::shared_ptr<const std::vector<Color3B>>;
    // Many cycles may share one palette, so that the colours of all sit in one place in memory.
    static RefPtr<TintCycle> create(float stepDuration, Palette colors);
    static RefPtr<TintCycle> create(float stepDuration, std::vector<Color3B> colors);

    void startWithTarget(Node* target) override;
    float advance(float dt) override;
    void stop() override { done_ = true; }
    bool isDone() const override { return false; }

    // Whether this cycle's state is its palette clock's, so that its next step is read from the
    // clock unless the node was recoloured (for tests).
    bool readsTheClock() const { return onClock_; }

    struct State {
        // The colour tinted towards, whether its step began, the node's colour when it began,
        // and the step's time.
        size_t index = 0;
        bool stepStarted = false;
        Color3B start;
        float elapsed = 0.f;
        bool operator==(const State& o) const {
            return index == o.index && stepStarted == o.stepStarted && start == o.start &&
                   elapsed == o.elapsed;
        }
    };

  private:
    struct Clock;
    TintCycle(float stepDuration, Palette colors);
    void paint(float progress);
    float computeStep(float dt);
    void findClock(float dt);

    float step_;
    Palette colors_;
    State state_;
    // The palette's clock at this cycle's frame time, while every step so far had that time;
    // the phase of the next step in it; whether the state is the clock's at that phase.
    std::shared_ptr<const Clock> clock_;
    bool aligned_ = false;
    size_t phase_ = 0;
    bool onClock_ = false;
};

}  // namespace engine
