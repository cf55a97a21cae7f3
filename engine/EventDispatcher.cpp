#include "engine/EventDispatcher.h"

#include <algorithm>
#include <utility>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace engine {
namespace {

// The draw number of each node in `numbers` (sorted by address, numbers -1), in the order visit
// draws them; other nodes are only counted.
void numberInDrawOrder(const Node* node, std::vector<std::pair<const Node*, int>>& numbers,
                       int& next) {
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        numberInDrawOrder(children[i].get(), numbers, next);
    auto it = std::lower_bound(numbers.begin(), numbers.end(), std::make_pair(node, -1));
    if (it != numbers.end() && it->first == node) it->second = next;
    ++next;
    for (; i < children.size(); ++i) numberInDrawOrder(children[i].get(), numbers, next);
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

void EventDispatcher::collectOrdered(std::vector<RefPtr<TouchListener>>& out) {
    out.clear();
    Scene* scene = Director::getInstance().getRunningScene();
    if (!scene) return;
    // Only the listeners' nodes are numbered, so a touch costs one walk of the graph and no
    // allocation once the buffers have grown.
    drawNumbers_.clear();
    for (const auto& l : listeners_) {
        if (l->node_ && l->node_->isRunning()) drawNumbers_.emplace_back(l->node_, -1);
    }
    std::sort(drawNumbers_.begin(), drawNumbers_.end());
    drawNumbers_.erase(std::unique(drawNumbers_.begin(), drawNumbers_.end()), drawNumbers_.end());
    int next = 0;
    numberInDrawOrder(scene, drawNumbers_, next);
    auto numberOf = [this](const Node* node) {
        auto it =
            std::lower_bound(drawNumbers_.begin(), drawNumbers_.end(), std::make_pair(node, -1));
        return it != drawNumbers_.end() && it->first == node ? it->second : -1;
    };
    for (const auto& l : listeners_) {
        if (l->node_ && l->node_->isRunning() && numberOf(l->node_) >= 0) out.push_back(l);
    }
    // Top-most first; on one node, the listener added first is asked first. Arrival numbers are
    // unique, so the order is total and a plain sort (which needs no buffer) is stable enough.
    std::sort(out.begin(), out.end(),
              [&](const RefPtr<TouchListener>& a, const RefPtr<TouchListener>& b) {
                  int oa = numberOf(a->node_), ob = numberOf(b->node_);
                  if (oa != ob) return oa > ob;
                  return a->orderOfArrival_ < b->orderOfArrival_;
              });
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
