// Eased interval actions: in starts slow (t^rate), out ends slow (t^(1/rate)).
#pragma once

#include "engine/Action.h"

namespace engine {

// Squares progress at rate 2: halfway through, the inner action is at 0.25.
class EaseIn : public IntervalAction {
  public:
    static RefPtr<EaseIn> create(const RefPtr<IntervalAction>& action, float rate);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

  private:
    // The action must not be null, as its duration is read here, once, to become the wrapper's
    // own.
    EaseIn(const RefPtr<IntervalAction>& action, float rate)
        : IntervalAction(action->getDuration()), inner_(action), rate_(rate) {}
    RefPtr<IntervalAction> inner_;
    float rate_;
};

// Takes the root instead: at rate 2, halfway through, the inner action is already at about 0.71.
class EaseOut : public IntervalAction {
  public:
    static RefPtr<EaseOut> create(const RefPtr<IntervalAction>& action, float rate);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

  private:
    EaseOut(const RefPtr<IntervalAction>& action, float rate)
        : IntervalAction(action->getDuration()), inner_(action), rate_(rate) {}
    RefPtr<IntervalAction> inner_;
    // Used as a divisor, so it must not be zero; 1 leaves progress unchanged.
    float rate_;
};

}  // namespace engine
