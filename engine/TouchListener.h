// Touch listeners, attached to a node. A listener hears touches only while its node is running.
//
// One-by-one: onTouchBegan answers whether it claims the touch; the claiming listener alone then
// gets that touch's moves, end or cancel. With swallowing on, no other listener sees a claimed
// touch. All-at-once: per batch, the touches no swallowing one-by-one listener claimed.
#pragma once

#include <functional>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class Node;
class Touch;

class TouchListener : public Ref {
  public:
    enum class Kind { OneByOne, AllAtOnce };
    Kind getKind() const { return kind_; }
    Node* getNode() const { return node_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isRegistered() const { return node_ != nullptr; }

  protected:
    explicit TouchListener(Kind kind) : kind_(kind) {}

  private:
    friend class EventDispatcher;
    Kind kind_;
    Node* node_ = nullptr;
    bool enabled_ = true;
    uint32_t orderOfArrival_ = 0;
};

class TouchListenerOneByOne : public TouchListener {
  public:
    static RefPtr<TouchListenerOneByOne> create() {
        return RefPtr<TouchListenerOneByOne>(new TouchListenerOneByOne());
    }

    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    bool hasClaimed(const Touch* touch) const;

  private:
    friend class EventDispatcher;
    TouchListenerOneByOne() : TouchListener(Kind::OneByOne) {}
    bool swallow_ = false;
    std::vector<Touch*> claimed_;
};

class TouchListenerAllAtOnce : public TouchListener {
  public:
    static RefPtr<TouchListenerAllAtOnce> create() {
        return RefPtr<TouchListenerAllAtOnce>(new TouchListenerAllAtOnce());
    }

    std::function<void(const std::vector<Touch*>&)> onTouchesBegan;
    std::function<void(const std::vector<Touch*>&)> onTouchesMoved;
    std::function<void(const std::vector<Touch*>&)> onTouchesEnded;
    std::function<void(const std::vector<Touch*>&)> onTouchesCancelled;

  private:
    TouchListenerAllAtOnce() : TouchListener(Kind::AllAtOnce) {}
};

}  // namespace engine
