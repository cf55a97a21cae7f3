// Tints its node to each colour of a list in turn, one step of a fixed duration per colour, and
// starts over after the last, for ever. It colours the node exactly as a repeat-forever of a
// sequence of tint-to actions would, frame for frame, at a fraction of the cost: one object
// and one flat step per frame instead of three levels of actions.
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

  private:
    TintCycle(float stepDuration, Palette colors);
    void paint(float progress);

    float step_;
    Palette colors_;
    // The colour tinted towards, the node's colour when that step began, and the step's time.
    size_t index_ = 0;
    bool stepStarted_ = false;
    Color3B start_;
    float elapsed_ = 0.f;
};

}  // namespace engine
