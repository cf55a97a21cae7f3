// Actions that happen at once.
#pragma once

#include <functional>

#include "engine/Action.h"

namespace engine {

// Runs a stored callback and ignores the target. An empty callback is skipped, since calling an
// empty std::function throws.
class CallFunc : public InstantAction {
  public:
    static RefPtr<CallFunc> create(std::function<void()> callback);
    void execute() override;

  private:
    explicit CallFunc(std::function<void()> callback) : callback_(std::move(callback)) {}
    // Not cleared after a run, so whatever it captures lives as long as the action.
    std::function<void()> callback_;
};

// Changes only the visible flag; the node keeps its parent.
class Show : public InstantAction {
  public:
    static RefPtr<Show> create() { return RefPtr<Show>(new Show()); }
    void execute() override;
};

class Hide : public InstantAction {
  public:
    static RefPtr<Hide> create() { return RefPtr<Hide>(new Hide()); }
    void execute() override;
};

// Removes its node from the parent, with clean-up.
class RemoveSelf : public InstantAction {
  public:
    static RefPtr<RemoveSelf> create() { return RefPtr<RemoveSelf>(new RemoveSelf()); }
    void execute() override;
};

}  // namespace engine
