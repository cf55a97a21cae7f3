// Collects the screen's touches and follows exactly one: every finger that lands takes over
// (with several in one batch, the last), and only the followed finger's moves and end are
// reported. A cancel of the followed finger (a system gesture, a call) is reported as its end, so
// the climb never outlives the finger. Nothing is reported without a delegate.
#pragma once

#include <vector>

#include "engine/Layer.h"
#include "engine/TouchListener.h"
#include "game/InputLayerDelegate.h"

class InputLayer : public engine::Layer {
  public:
    static engine::RefPtr<InputLayer> create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void setDelegate(InputLayerDelegate* inputLayerDelegate) { delegate = inputLayerDelegate; }
    int getFollowedTouchId() const { return touchId; }

  private:
    void touchesBegan(const std::vector<engine::Touch*>& touches);
    void touchesMoved(const std::vector<engine::Touch*>& touches);
    void touchesEnded(const std::vector<engine::Touch*>& touches);
    engine::Touch* findFollowed(const std::vector<engine::Touch*>& touches) const;

    engine::Size winSize;
    engine::Vec2 centerPosition;
    engine::RefPtr<engine::TouchListenerAllAtOnce> listener;
    InputLayerDelegate* delegate = nullptr;
    int touchId = 0;
};
