// Delivers touches to listeners in scene-graph order: the node drawn on top is asked first.
// Adding or removing listeners (or nodes) inside a handler is safe.
#pragma once

#include <vector>

#include "engine/Ref.h"
#include "engine/Touch.h"
#include "engine/TouchListener.h"

namespace engine {

class Node;

class EventDispatcher {
public:
    // Attaches the listener to `node` (a listener belongs to one node at a time).
    void addListenerWithSceneGraphPriority(const RefPtr<TouchListener>& listener, Node* node);
    void removeListener(TouchListener* listener);
    void removeListenersForNode(Node* node);
    size_t getListenerCount() const { return listeners_.size(); }

    // Delivers one batch of touches of one phase.
    void dispatch(TouchPhase phase, const std::vector<Touch*>& touches);
    void clear();

private:
    void collectOrdered(std::vector<RefPtr<TouchListener>>& out) const;
    void forgetTouch(const Touch* touch);

    std::vector<RefPtr<TouchListener>> listeners_;
    uint32_t nextArrival_ = 0;
};

}  // namespace engine
