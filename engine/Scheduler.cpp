/*
 * Keeps update entries and timed call-backs in one list and runs them in list order on each tick.
 * Removal only marks an entry dead; compact() erases dead entries once no tick is running, so the
 * indices in tick() stay valid. The frame number set by beginFrame() is stamped on new entries and
 * decides when they may first run.
 */
#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/Node.h"

namespace engine {

namespace {
const std::string kUpdateKey = "__update";
}

// Dead entries are skipped, so a replaced or removed one no longer counts as scheduled. Update
// entries match on the target alone.
Scheduler::Entry* Scheduler::find(const Node* target, const std::string& key, bool isUpdate) {
    for (auto& e : entries_)
        if (!e.dead && e.target == target && e.isUpdate == isUpdate && (isUpdate || e.key == key))
            return &e;
    return nullptr;
}

const Scheduler::Entry* Scheduler::find(const Node* target, const std::string& key,
                                        bool isUpdate) const {
    return const_cast<Scheduler*>(this)->find(target, key, isUpdate);
}

void Scheduler::schedule(Node* target, std::function<void(float)> callback, float interval,
                         const std::string& key, bool repeatOnce) {
    if (!target || !callback) return;
    // A reused key starts again with zero elapsed time and moves to the end of the order. The old
    // entry is only marked, as this may run inside tick().
    if (Entry* old = find(target, key, false)) old->dead = true;
    Entry e;
    e.target = target;
    e.callback = std::move(callback);
    e.key = key;
    e.interval = interval;
    e.repeatOnce = repeatOnce;
    e.addedFrame = currentFrame_;
    entries_.push_back(std::move(e));
}

void Scheduler::scheduleUpdate(Node* target) {
    // A second request changes nothing, and the first entry keeps its place.
    if (!target || find(target, kUpdateKey, true)) return;
    Entry e;
    e.target = target;
    e.key = kUpdateKey;
    e.isUpdate = true;
    e.addedFrame = currentFrame_;
    entries_.push_back(std::move(e));
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    if (Entry* e = find(target, key, false)) e->dead = true;
    if (!ticking_) compact();
}

void Scheduler::unscheduleUpdate(Node* target) {
    if (Entry* e = find(target, kUpdateKey, true)) e->dead = true;
    if (!ticking_) compact();
}

void Scheduler::unscheduleAll(Node* target) {
    for (auto& e : entries_)
        if (e.target == target) e.dead = true;
    if (!ticking_) compact();
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    return find(target, key, false) != nullptr;
}

bool Scheduler::isUpdateScheduled(const Node* target) const {
    return find(target, kUpdateKey, true) != nullptr;
}

void Scheduler::tick(float dt) {
    const uint64_t frame = currentFrame_;
    ++ticking_;
    // Entries appended during the tick carry this frame and wait for the next one.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        // An entry stamped 7 is skipped in the tick of frame 7 and can first run in that of frame
        // 8.
        if (entries_[i].dead || entries_[i].addedFrame >= frame) continue;
        Node* target = entries_[i].target;
        if (!target->isRunning() || target->isPaused()) continue;
        // The call-back may drop the last other reference to its node.
        RefPtr<Node> keepAlive(target);
        if (entries_[i].isUpdate) {
            target->update(dt);
            continue;
        }
        // This reference must not be used after the call-back, which may append entries and move
        // the vector's storage.
        Entry& e = entries_[i];
        e.elapsed += dt;
        // The tolerance lets a call come slightly early; the negative remainder this leaves is
        // reset to zero below.
        if (e.interval > 0.f && e.elapsed < e.interval - kActionTimeEpsilon) continue;
        float elapsed = e.interval > 0.f ? e.elapsed : dt;
        // The excess carries over, with at most one call per tick: an interval of 0.5 at 1.7
        // elapsed fires once and keeps 1.2.
        e.elapsed = e.interval > 0.f ? e.elapsed - e.interval : 0.f;
        if (e.elapsed < 0.f) e.elapsed = 0.f;
        if (e.repeatOnce) e.dead = true;
        // Copy: the call-back may reschedule under its own key, which replaces this entry.
        std::function<void(float)> callback = e.callback;
        callback(elapsed);
    }
    --ticking_;
    compact();
}

void Scheduler::compact() {
    // ticking_ is a depth, so a nested tick leaves the erasing to the outermost one.
    if (ticking_) return;
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.dead; }),
        entries_.end());
}

void Scheduler::clear() {
    entries_.clear();
}

}  // namespace engine
