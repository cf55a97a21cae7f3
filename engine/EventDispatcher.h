// Delivers touches to listeners in scene-graph order: the node drawn on top is asked first.
// Adding or removing listeners (or nodes) inside a handler is safe.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/Ref.h"
#include "engine/Touch.h"
#include "engine/TouchListener.h"

namespace engine {

class Node;
class Scene;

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
    // What one dispatch works with, reused from touch to touch.
    struct Scratch {
        std::vector<RefPtr<TouchListener>> ordered;
        std::vector<RefPtr<Node>> nodes;
        std::vector<Touch*> unswallowed;
    };

    void collectOrdered(std::vector<RefPtr<TouchListener>>& out);
    // Appends the draw-order key of `node` to drawKeys_; false (nothing appended) when the node
    // is not in `scene`.
    bool appendDrawKey(const Node* node, const Scene* scene);
    Scratch& scratchForDepth(size_t depth);
    void dispatchWith(Scratch& scratch, TouchPhase phase, const std::vector<Touch*>& touches);
    void forgetTouch(const Touch* touch);

    std::vector<RefPtr<TouchListener>> listeners_;
    uint32_t nextArrival_ = 0;
    // The running listeners with their draw-order keys, words [begin, end) of drawKeys_.
    struct Keyed {
        TouchListener* listener;
        size_t begin;
        size_t end;
    };
    std::vector<int> drawKeys_;
    std::vector<Keyed> keyed_;
    std::vector<std::unique_ptr<Scratch>> scratch_;
    size_t depth_ = 0;
};

}  // namespace engine
