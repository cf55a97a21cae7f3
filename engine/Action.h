// Actions change a node over time. The action manager feeds each running action the frame's
// time; an action ends exactly when its elapsed time reaches its duration, landing on its end
// value, and a composite hands the time left over to what follows in the same step.
#pragma once

#include "engine/Ref.h"

namespace engine {

class Node;

// Times within this of a duration count as reaching it (frame times add up in floats).
constexpr float kActionTimeEpsilon = 1e-5f;

class Action : public Ref {
  public:
    static constexpr int kInvalidTag = -1;

    // Binds the action to its node and resets its clock; called again when a repeat restarts it.
    virtual void startWithTarget(Node* target);
    // Feeds `dt` seconds. Answers the unused part of `dt` once the action has finished (>= 0),
    // or a negative value while it is still running.
    virtual float advance(float dt) = 0;
    virtual void stop();
    virtual bool isDone() const { return done_; }
    virtual float getDuration() const { return 0.f; }

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

  protected:
    Node* target_ = nullptr;
    bool done_ = false;
    int tag_ = kInvalidTag;
};

// An action with a duration that maps its progress 0..1 through update(t).
class IntervalAction : public Action {
  public:
    void startWithTarget(Node* target) override;
    float advance(float dt) override;
    float getDuration() const override { return duration_; }
    float getElapsed() const { return elapsed_; }
    // `t` is the progress from 0 to 1.
    virtual void update(float t) = 0;

  protected:
    explicit IntervalAction(float duration) : duration_(duration > 0.f ? duration : 0.f) {}
    float duration_;
    float elapsed_ = 0.f;
};

// An action that happens at once, in the step that reaches it.
class InstantAction : public Action {
  public:
    float advance(float dt) override;
    virtual void execute() = 0;
};

}  // namespace engine
