#include "engine/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace engine {
namespace {

// Numbers nodes in drawing order (the order visit draws them).
void numberInDrawOrder(const Node* node, std::unordered_map<const Node*, int>& order, int& next) {
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) numberInDrawOrder(children[i].get(), order, next);
    order[node] = next++;
    for (; i < children.size(); ++i) numberInDrawOrder(children[i].get(), order, next);
}

}  // namespace

bool TouchListenerOneByOne::hasClaimed(const Touch* touch) const {
    return std::find(claimed_.begin(), claimed_.end(), touch) != claimed_.end();
}

void EventDispatcher::addListenerWithSceneGraphPriority(const RefPtr<TouchListener>& listener, Node* node) {
    assert(listener && node);
    if (!listener || !node) return;
    if (listener->node_) removeListener(listener.get());
    listener->node_ = node;
    listener->orderOfArrival_ = ++nextArrival_;
    listeners_.push_back(listener);
}

void EventDispatcher::removeListener(TouchListener* listener) {
    if (!listener) return;
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [&](const RefPtr<TouchListener>& l) { return l.get() == listener; });
    if (it == listeners_.end()) return;
    listener->node_ = nullptr;
    if (listener->kind_ == TouchListener::Kind::OneByOne) static_cast<TouchListenerOneByOne*>(listener)->claimed_.clear();
    listeners_.erase(it);
}

void EventDispatcher::removeListenersForNode(Node* node) {
    for (size_t i = listeners_.size(); i-- > 0;) {
        if (listeners_[i]->node_ == node) removeListener(listeners_[i].get());
    }
}

void EventDispatcher::collectOrdered(std::vector<RefPtr<TouchListener>>& out) const {
    out.clear();
    Scene* scene = Director::getInstance().getRunningScene();
    if (!scene) return;
    std::unordered_map<const Node*, int> order;
    int next = 0;
    numberInDrawOrder(scene, order, next);
    for (const auto& l : listeners_) {
        if (l->node_ && l->node_->isRunning() && order.count(l->node_)) out.push_back(l);
    }
    // Top-most first; on one node, the listener added first is asked first.
    std::stable_sort(out.begin(), out.end(), [&](const RefPtr<TouchListener>& a, const RefPtr<TouchListener>& b) {
        int oa = order.at(a->node_), ob = order.at(b->node_);
        if (oa != ob) return oa > ob;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
}

void EventDispatcher::dispatch(TouchPhase phase, const std::vector<Touch*>& touches) {
    if (touches.empty()) return;
    std::vector<RefPtr<TouchListener>> ordered;
    collectOrdered(ordered);
    // Keep every node involved alive for the whole dispatch.
    std::vector<RefPtr<Node>> nodes;
    nodes.reserve(ordered.size());
    for (const auto& l : ordered) nodes.emplace_back(l->node_);

    auto stillListening = [](const TouchListener* l) { return l->node_ && l->enabled_ && l->node_->isRunning(); };

    std::vector<Touch*> unswallowed;
    for (Touch* touch : touches) {
        RefPtr<Touch> keepTouch(touch);
        bool swallowed = false;
        for (const auto& base : ordered) {
            if (base->kind_ != TouchListener::Kind::OneByOne) continue;
            auto* l = static_cast<TouchListenerOneByOne*>(base.get());
            if (phase == TouchPhase::Began) {
                if (!stillListening(l) || !l->onTouchBegan) continue;
                if (l->onTouchBegan(touch)) {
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
                if (phase == TouchPhase::Cancelled && l->onTouchCancelled) l->onTouchCancelled(touch);
            }
            if (l->swallow_) {
                swallowed = true;
                break;
            }
        }
        if (!swallowed) unswallowed.push_back(touch);
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) forgetTouch(touch);
    }
    if (unswallowed.empty()) return;
    for (const auto& base : ordered) {
        if (base->kind_ != TouchListener::Kind::AllAtOnce || !stillListening(base.get())) continue;
        auto* l = static_cast<TouchListenerAllAtOnce*>(base.get());
        switch (phase) {
            case TouchPhase::Began: if (l->onTouchesBegan) l->onTouchesBegan(unswallowed); break;
            case TouchPhase::Moved: if (l->onTouchesMoved) l->onTouchesMoved(unswallowed); break;
            case TouchPhase::Ended: if (l->onTouchesEnded) l->onTouchesEnded(unswallowed); break;
            case TouchPhase::Cancelled: if (l->onTouchesCancelled) l->onTouchesCancelled(unswallowed); break;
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
