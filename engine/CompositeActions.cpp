/*
 * Runs child actions in order, side by side or repeatedly by handing each step's time down through
 * advance. A negative result means still running; zero or more is the part of the step left
 * unused, which goes on to the next child or round. startWithTarget comes before advance because
 * it resets the progress. A child's call-back may stop its parent, so done_ is read again after
 * the child's advance.
 */
#include "engine/CompositeActions.h"

#include <algorithm>

namespace engine {

// ---- Sequence ----

RefPtr<Sequence> Sequence::create(std::initializer_list<RefPtr<Action>> actions) {
    return create(std::vector<RefPtr<Action>>(actions));
}

RefPtr<Sequence> Sequence::create(const std::vector<RefPtr<Action>>& actions) {
    RefPtr<Sequence> seq(new Sequence());
    for (const auto& a : actions)
        if (a) seq->actions_.push_back(a);
    return seq;
}

void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

float Sequence::advance(float dt) {
    if (done_) return dt;
    // With 0.2 s left in the current action and a 0.5 s step, that action returns 0.3, and the
    // next one starts and gets 0.3 in the same call. An empty list falls through and returns all
    // of dt.
    while (current_ < actions_.size()) {
        Action* action = actions_[current_].get();
        if (!currentStarted_) {
            action->startWithTarget(target_);
            currentStarted_ = true;
        }
        // Keep the sequence alive: an action's call-back may stop it.
        RefPtr<Sequence> keep(this);
        float left = action->advance(dt);
        if (left < 0.f) return -1.f;
        action->stop();
        if (done_) return left;  // stopped from inside
        dt = left;
        ++current_;
        currentStarted_ = false;
    }
    done_ = true;
    return dt;
}

void Sequence::stop() {
    // Only a started action is stopped; moving current_ to the end keeps a second call from
    // stopping it again.
    if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
    currentStarted_ = false;
    current_ = actions_.size();
    done_ = true;
}

float Sequence::getDuration() const {
    float total = 0.f;
    for (const auto& a : actions_) total += a->getDuration();
    return total;
}

// ---- Spawn ----

RefPtr<Spawn> Spawn::create(std::initializer_list<RefPtr<Action>> actions) {
    return create(std::vector<RefPtr<Action>>(actions));
}

RefPtr<Spawn> Spawn::create(const std::vector<RefPtr<Action>>& actions) {
    RefPtr<Spawn> spawn(new Spawn());
    for (const auto& a : actions)
        if (a) spawn->actions_.push_back(a);
    spawn->leftover_.assign(spawn->actions_.size(), -1.f);
    return spawn;
}

void Spawn::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    for (size_t i = 0; i < actions_.size(); ++i) {
        actions_[i]->startWithTarget(target);
        leftover_[i] = -1.f;
    }
}

float Spawn::advance(float dt) {
    if (done_) return dt;
    RefPtr<Spawn> keep(this);
    bool allDone = true;
    // The longest child leaves the least time: leftovers of 0.3 and 0.1 from a 0.5 s step return
    // 0.1. With no children, dt comes back whole.
    float least = dt;
    for (size_t i = 0; i < actions_.size() && !done_; ++i) {
        if (leftover_[i] < 0.f) {
            leftover_[i] = actions_[i]->advance(dt);
            if (leftover_[i] >= 0.f) actions_[i]->stop();
        } else {
            // Already finished in an earlier step: all of this step is left over for it.
            leftover_[i] = dt;
        }
        if (leftover_[i] < 0.f)
            allDone = false;
        else
            least = std::min(least, leftover_[i]);
    }
    if (done_) return least;
    if (!allDone) return -1.f;
    done_ = true;
    return least;
}

void Spawn::stop() {
    // Finished children were already stopped in advance, so only those still marked negative are
    // stopped here.
    for (size_t i = 0; i < actions_.size(); ++i)
        if (leftover_[i] < 0.f) actions_[i]->stop();
    done_ = true;
}

float Spawn::getDuration() const {
    float longest = 0.f;
    for (const auto& a : actions_) longest = std::max(longest, a->getDuration());
    return longest;
}

// ---- Repeat ----

RefPtr<Repeat> Repeat::create(const RefPtr<Action>& action, unsigned times) {
    return RefPtr<Repeat>(new Repeat(action, times));
}

void Repeat::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    doneCount_ = 0;
    // With zero rounds the inner action is not started, and stop leaves it alone too because done_
    // is set.
    if (times_ == 0)
        done_ = true;
    else
        inner_->startWithTarget(target);
}

float Repeat::advance(float dt) {
    if (done_) return dt;
    RefPtr<Repeat> keep(this);
    // A 0.2 s action repeated three times in a 0.5 s step finishes two rounds, leaving 0.3 and
    // then 0.1, which the third round uses up.
    for (;;) {
        float left = inner_->advance(dt);
        if (left < 0.f) return -1.f;
        inner_->stop();
        if (done_) return left;
        if (++doneCount_ >= times_) {
            done_ = true;
            return left;
        }
        inner_->startWithTarget(target_);
        // An instant inner action repeats once per step, not without end.
        if (inner_->getDuration() <= 0.f || left <= 0.f) return -1.f;
        dt = left;
    }
}

void Repeat::stop() {
    if (!done_) inner_->stop();
    done_ = true;
}

// ---- RepeatForever ----

RefPtr<RepeatForever> RepeatForever::create(const RefPtr<Action>& action) {
    return RefPtr<RepeatForever>(new RepeatForever(action));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

float RepeatForever::advance(float dt) {
    // No time is handed back even once stopped, so a Sequence does not move past this action.
    if (done_) return -1.f;
    RefPtr<RepeatForever> keep(this);
    // The cap bounds the rounds in one step: a 0.001 s action in a 0.1 s step runs 64 times, and
    // the time left after that is dropped.
    for (int guard = 0; guard < 64; ++guard) {
        float left = inner_->advance(dt);
        if (left < 0.f || done_) return -1.f;
        inner_->stop();
        inner_->startWithTarget(target_);
        if (inner_->getDuration() <= 0.f || left <= 0.f) return -1.f;
        dt = left;
    }
    return -1.f;
}

void RepeatForever::stop() {
    inner_->stop();
    done_ = true;
}

}  // namespace engine
