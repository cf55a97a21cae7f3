/*
 * Steps running actions in start order and drops them once they finish or are removed. Removal by
 * action, target or tag marks entries dead and calls stop; compact erases them later, and never
 * while tick is running. That lets an action's call-backs add or remove actions mid-step without
 * shifting the indexes tick is using. beginFrame must set the frame number before tick, which
 * compares it with the one stored on each entry.
 */
#include "engine/ActionManager.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/Node.h"

namespace engine {

void ActionManager::addAction(const RefPtr<Action>& action, Node* target) {
    if (!action || !target) return;
    action->startWithTarget(target);
    entries_.push_back(Entry{action, target, currentFrame_, false});
}

void ActionManager::removeAction(Action* action) {
    for (auto& e : entries_)
        if (!e.dead && e.action.get() == action) {
            // Marked before stop runs, so lookups made from stop no longer find it.
            e.dead = true;
            hasDead_ = true;
            e.action->stop();
        }
    compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    for (auto& e : entries_)
        if (!e.dead && e.target == target) {
            e.dead = true;
            hasDead_ = true;
            e.action->stop();
        }
    compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (auto& e : entries_)
        if (!e.dead && e.target == target && e.action->getTag() == tag) {
            e.dead = true;
            hasDead_ = true;
            e.action->stop();
            // Only the first live match goes; others with the same tag keep running.
            break;
        }
    compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const auto& e : entries_)
        if (!e.dead && e.target == target && e.action->getTag() == tag) return e.action.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return !e.dead && e.target == target;
    }));
}

void ActionManager::tick(float dt) {
    const uint64_t frame = currentFrame_;
    ++ticking_;
    // Entries appended during the loop lie past count and wait for a later tick.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        if (entries_[i].dead || entries_[i].addedFrame >= frame) continue;
        Node* target = entries_[i].target;
        if (!target->isRunning() || target->isPaused()) continue;
        // A call-back may drop the last other reference to the node or the action, so both are
        // held until the step is over.
        RefPtr<Node> keepTarget(target);
        RefPtr<Action> action = entries_[i].action;
        float left = action->advance(dt);
        // The action's call-backs may have appended entries (the vector may have moved) or stopped
        // this one.
        if (left >= 0.f && !entries_[i].dead) {
            entries_[i].dead = true;
            hasDead_ = true;
            action->stop();
        }
    }
    --ticking_;
    compact();
}

void ActionManager::compact() {
    // Most frames end no action: the entries are then left as they are.
    if (ticking_ || !hasDead_) return;
    hasDead_ = false;
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.dead; }),
        entries_.end());
}

void ActionManager::clear() {
    std::vector<Entry> old;
    // stop is not called; the actions are released with old, when entries_ is already empty.
    old.swap(entries_);
}

}  // namespace engine
