// Actions made of actions: one after another, side by side, repeated.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/Action.h"

namespace engine {

// The next action starts in the step in which the previous one ends.
class Sequence : public Action {
  public:
    static RefPtr<Sequence> create(std::initializer_list<RefPtr<Action>> actions);
    static RefPtr<Sequence> create(const std::vector<RefPtr<Action>>& actions);
    void startWithTarget(Node* target) override;
    float advance(float dt) override;
    void stop() override;
    float getDuration() const override;

  private:
    Sequence() = default;
    std::vector<RefPtr<Action>> actions_;
    size_t current_ = 0;
    bool currentStarted_ = false;
};

// All actions at once; ends when the longest one ends.
class Spawn : public Action {
  public:
    static RefPtr<Spawn> create(std::initializer_list<RefPtr<Action>> actions);
    static RefPtr<Spawn> create(const std::vector<RefPtr<Action>>& actions);
    void startWithTarget(Node* target) override;
    float advance(float dt) override;
    void stop() override;
    float getDuration() const override;

  private:
    Spawn() = default;
    std::vector<RefPtr<Action>> actions_;
    std::vector<float> leftover_;  // per action; negative while it runs
};

class Repeat : public Action {
  public:
    static RefPtr<Repeat> create(const RefPtr<Action>& action, unsigned times);
    void startWithTarget(Node* target) override;
    float advance(float dt) override;
    void stop() override;
    float getDuration() const override {
        return inner_->getDuration() * static_cast<float>(times_);
    }

  private:
    Repeat(const RefPtr<Action>& action, unsigned times) : inner_(action), times_(times) {}
    RefPtr<Action> inner_;
    unsigned times_;
    unsigned doneCount_ = 0;
};

class RepeatForever : public Action {
  public:
    static RefPtr<RepeatForever> create(const RefPtr<Action>& action);
    void startWithTarget(Node* target) override;
    float advance(float dt) override;
    void stop() override;
    bool isDone() const override { return false; }

  private:
    explicit RepeatForever(const RefPtr<Action>& action) : inner_(action) {}
    RefPtr<Action> inner_;
};

}  // namespace engine
