// A bot's one finger. It goes down or lifts only when the bot changes its mind: either straight
// into a stage layer's touch handlers, or through the director's touch queue as finger `id` at
// one point, as a player's finger would. A finger pressed straight on a layer passes the engine
// by, so the queue's idea of it is kept apart.
#pragma once

#include <optional>

#include "engine/Types.h"

class StageLayer;

namespace testsupport {

class BotFinger {
  public:
    static constexpr int kDefaultId = 7;

    // Finger `id` at the window's centre (taken at each touch).
    explicit BotFinger(int id = kDefaultId);
    // Finger `id` at `at`.
    BotFinger(int id, const engine::Vec2& at);

    // Into the layer's own handlers, now.
    void press(StageLayer& layer, bool down);
    // Through the director's touch queue, for the next frame.
    void queue(bool down);
    // Lifts the finger in the queue if the engine last had it down (a finger left down would
    // make the next screen's first touch a repeat).
    void liftQueued();
    // Forgets the finger (the layer was rebuilt, or the app cancelled every touch).
    void forget();

    // As the receiver last heard of it.
    bool isDown() const { return down_; }
    // Touches put in the queue so far.
    long getQueuedTouches() const { return queuedTouches_; }

  private:
    engine::Vec2 point() const;
    void send(bool down);

    int id_;
    std::optional<engine::Vec2> at_;
    bool down_ = false;
    bool queuedDown_ = false;
    long queuedTouches_ = 0;
};

}  // namespace testsupport
