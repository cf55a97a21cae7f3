#include "engine/EventDispatcher.h"

#include <algorithm>
#include <utility>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace engine {
namespace {

// The children of a node are kept sorted by z-order (equal ones in the order they came).
size_t firstNotBehind(const Node* node) {
    const auto& children = node->getChildren();
    return static_cast<size_t>(std::lower_bound(children.begin(), children.end(), 0,
                                                [](const RefPtr<Node>& child, int z) {
                                                    return child->getLocalZOrder() < z;
                                                }) -
                               children.begin());
}

size_t indexInParent(const Node* parent, const Node* child) {
    const auto& children = parent->getChildren();
    auto it =
        std::lower_bound(children.begin(), children.end(), child->getLocalZOrder(),
                         [](const RefPtr<Node>& c, int z) { return c->getLocalZOrder() < z; });
    while (it != children.end() && it->get() != child) ++it;
    return static_cast<size_t>(it - children.begin());
}

}  // namespace

bool TouchListenerOneByOne::hasClaimed(const Touch* touch) const {
    return std::find(claimed_.begin(), claimed_.end(), touch) != claimed_.end();
}

void EventDispatcher::addListenerWithSceneGraphPriority(const RefPtr<TouchListener>& listener,
                                                        Node* node) {
    assert(listener && node);
    if (!listener || !node) return;
    if (listener->node_) removeListener(listener.get());
    listener->node_ = node;
    listener->orderOfArrival_ = ++nextArrival_;
    listeners_.push_back(listener);
}

void EventDispatcher::removeListener(TouchListener* listener) {
    if (!listener) return;
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [&](const RefPtr<TouchListener>& l) { return l.get() == listener; });
    if (it == listeners_.end()) return;
    listener->node_ = nullptr;
    if (listener->kind_ == TouchListener::Kind::OneByOne)
        static_cast<TouchListenerOneByOne*>(listener)->claimed_.clear();
    listeners_.erase(it);
}

void EventDispatcher::removeListenersForNode(Node* node) {
    for (size_t i = listeners_.size(); i-- > 0;) {
        if (listeners_[i]->node_ == node) removeListener(listeners_[i].get());
    }
}

bool EventDispatcher::appendDrawKey(const Node* node, const Scene* scene) {
    // visit draws a node's children behind it (z < 0), then the node, then the others. Going
    // down from the scene, a step to child i is 2i and the node itself sits at 2f - 1, f being
    // its first child not behind it, so keys compared word by word give the draw order.
    const size_t begin = drawKeys_.size();
    drawKeys_.push_back(2 * static_cast<int>(firstNotBehind(node)) - 1);
    const Node* child = node;
    for (const Node* parent = node->getParent(); parent; parent = parent->getParent()) {
        drawKeys_.push_back(2 * static_cast<int>(indexInParent(parent, child)));
        child = parent;
    }
    if (child != scene) {
        drawKeys_.resize(begin);
        return false;
    }
    std::reverse(drawKeys_.begin() + static_cast<std::ptrdiff_t>(begin), drawKeys_.end());
    return true;
}

void EventDispatcher::collectOrdered(std::vector<RefPtr<TouchListener>>& out) {
    out.clear();
    Scene* scene = Director::getInstance().getRunningScene();
    if (!scene) return;
    // Each listener's node is placed by its path from the scene: a touch costs a few steps per
    // listener, not a walk of the whole graph, and no allocation once the buffers have grown.
    drawKeys_.clear();
    keyed_.clear();
    for (const auto& l : listeners_) {
        if (!l->node_ || !l->node_->isRunning()) continue;
        const size_t begin = drawKeys_.size();
        if (appendDrawKey(l->node_, scene))
            keyed_.push_back(Keyed{l.get(), begin, drawKeys_.size()});
    }
    // Top-most first; on one node, the listener added first is asked first. Arrival numbers are
    // unique, so the order is total and a plain sort (which needs no buffer) is stable enough.
    const int* keys = drawKeys_.data();
    std::sort(keyed_.begin(), keyed_.end(), [keys](const Keyed& a, const Keyed& b) {
        const bool aBelow = std::lexicographical_compare(keys + a.begin, keys + a.end,
                                                         keys + b.begin, keys + b.end);
        const bool bBelow = std::lexicographical_compare(keys + b.begin, keys + b.end,
                                                         keys + a.begin, keys + a.end);
        if (aBelow != bBelow) return bBelow;
        return a.listener->orderOfArrival_ < b.listener->orderOfArrival_;
    });
    for (const Keyed& k : keyed_) out.emplace_back(k.listener);
}

EventDispatcher::Scratch& EventDispatcher::scratchForDepth(size_t depth) {
    while (scratch_.size() <= depth) scratch_.push_back(std::make_unique<Scratch>());
    return *scratch_[depth];
}

void EventDispatcher::dispatch(TouchPhase phase, const std::vector<Touch*>& touches) {
    if (touches.empty()) return;
    // A handler may dispatch again (a cancel from stopping the frame loop): each depth has its
    // own buffers, kept for the next touch.
    Scratch& scratch = scratchForDepth(depth_);
    ++depth_;
    dispatchWith(scratch, phase, touches);
    --depth_;
    scratch.ordered.clear();
    scratch.nodes.clear();
    scratch.unswallowed.clear();
}

void EventDispatcher::dispatchWith(Scratch& scratch, TouchPhase phase,
                                   const std::vector<Touch*>& touches) {
    std::vector<RefPtr<TouchListener>>& ordered = scratch.ordered;
    collectOrdered(ordered);
    // Keep every node involved alive for the whole dispatch.
    std::vector<RefPtr<Node>>& nodes = scratch.nodes;
    nodes.clear();
    for (const auto& l : ordered) nodes.emplace_back(l->node_);

    auto stillListening = [](const TouchListener* l) {
        return l->node_ && l->enabled_ && l->node_->isRunning();
    };

    std::vector<Touch*>& unswallowed = scratch.unswallowed;
    unswallowed.clear();
    for (Touch* touch : touches) {
        RefPtr<Touch> keepTouch(touch);
        bool swallowed = false;
        for (const auto& base : ordered) {
            if (base->kind_ != TouchListener::Kind::OneByOne) continue;
            auto* l = static_cast<TouchListenerOneByOne*>(base.get());
            if (phase == TouchPhase::Began) {
                if (!stillListening(l) || !l->onTouchBegan) continue;
                if (l->onTouchBegan(touch)) {
                    // The handler may have ended the touch (stopping the frame loop cancels
                    // every finger): a finished touch is never claimed.
                    if (touch->isOver()) break;
                    if (l->node_) l->claimed_.push_back(touch);
                    if (l->swallow_) {
                        swallowed = true;
                        break;
                    }
                }
                continue;
            }
            auto it = std::find(l->claimed_.begin(), l->claimed_.end(), touch);
            if (it == l->claimed_.end()) continue;
            if (phase != TouchPhase::Moved) l->claimed_.erase(it);
            if (stillListening(l)) {
                if (phase == TouchPhase::Moved && l->onTouchMoved) l->onTouchMoved(touch);
                if (phase == TouchPhase::Ended && l->onTouchEnded) l->onTouchEnded(touch);
                if (phase == TouchPhase::Cancelled && l->onTouchCancelled)
                    l->onTouchCancelled(touch);
            }
            if (l->swallow_) {
                swallowed = true;
                break;
            }
        }
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
            touch->markOver();
            forgetTouch(touch);
        }
        if (!swallowed && !(phase == TouchPhase::Began && touch->isOver()))
            unswallowed.push_back(touch);
    }
    if (unswallowed.empty()) return;
    for (const auto& base : ordered) {
        if (base->kind_ != TouchListener::Kind::AllAtOnce || !stillListening(base.get())) continue;
        auto* l = static_cast<TouchListenerAllAtOnce*>(base.get());
        switch (phase) {
            case TouchPhase::Began:
                if (l->onTouchesBegan) l->onTouchesBegan(unswallowed);
                break;
            case TouchPhase::Moved:
                if (l->onTouchesMoved) l->onTouchesMoved(unswallowed);
                break;
            case TouchPhase::Ended:
                if (l->onTouchesEnded) l->onTouchesEnded(unswallowed);
                break;
            case TouchPhase::Cancelled:
                if (l->onTouchesCancelled) l->onTouchesCancelled(unswallowed);
                break;
        }
    }
}

void EventDispatcher::forgetTouch(const Touch* touch) {
    // Listeners that were off screen when the touch ended must not keep its address.
    for (auto& base : listeners_) {
        if (base->kind_ != TouchListener::Kind::OneByOne) continue;
        auto& claimed = static_cast<TouchListenerOneByOne*>(base.get())->claimed_;
        claimed.erase(std::remove(claimed.begin(), claimed.end(), touch), claimed.end());
    }
}

void EventDispatcher::clear() {
    for (auto& l : listeners_) l->node_ = nullptr;
    listeners_.clear();
}

}  // namespace engine
