#include "engine/TintCycle.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/Node.h"

namespace engine {
namespace {

// A repeat-forever goes round at most this many times in one step.
constexpr int kMaxRoundsPerStep = 64;

// std::lround of a channel value, without the library call: halves round away from zero. The
// fraction of a float this small is exact, so every value rounds as lround rounds it.
int roundHalfAway(float x) {
    int whole = static_cast<int>(x);
    const float fraction = x - static_cast<float>(whole);
    if (fraction >= 0.5f) ++whole;
    if (fraction <= -0.5f) --whole;
    return whole;
}

uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    return static_cast<uint8_t>(
        roundHalfAway(static_cast<float>(a) + (static_cast<float>(b) - a) * t));
}

// Two states of a cycle with the same future: a step not yet begun keeps nothing of the last.
bool sameFuture(const TintCycle::State& a, const Color3B& colorA, const TintCycle::State& b,
                const Color3B& colorB) {
    if (colorA != colorB || a.index != b.index || a.stepStarted != b.stepStarted) return false;
    return !a.stepStarted || (a.start == b.start && a.elapsed == b.elapsed);
}

// A clock is worked out for a palette's cycle up to this many phases; one whose phases do not
// come round by then is not kept, and its cycles compute every step.
constexpr size_t kMaxClockPhases = 1024;
// Clocks in use at once, at most: the game has one palette.
constexpr size_t kMaxClocks = 64;

}  // namespace

// One cycle of a palette from the start colour its steps come round to (the palette's last),
// phase by phase: each phase's step once, then the phases it comes round to.
struct TintCycle::Clock {
    struct Phase {
        State after;                 // the cycle's state after this phase's step
        Color3B color;               // the node's colour after it
        bool startsOnEntry = false;  // the step begins a colour first, from the node's colour:
        Color3B entryColor;          // the clock's node colour then
        size_t next = 0;             // the phase of the following step
    };
    const std::vector<Color3B>* colors = nullptr;
    Palette keep;
    float step = 0.f;
    float dt = 0.f;
    std::vector<Phase> phases;  // empty: the cycle does not come round

    static std::shared_ptr<const Clock> workOut(const Palette& colors, float step, float dt);
};

std::shared_ptr<const TintCycle::Clock> TintCycle::Clock::workOut(const Palette& colors, float step,
                                                                  float dt) {
    auto clock = std::make_shared<Clock>();
    clock->colors = colors.get();
    clock->keep = colors;
    clock->step = step;
    clock->dt = dt;
    RefPtr<Node> node = Node::create();
    node->setColor(colors->back());
    RefPtr<TintCycle> cycle(new TintCycle(step, colors));
    cycle->startWithTarget(node.get());
    // The state and node colour before each phase, to find the phase the cycle comes round to.
    std::vector<std::pair<State, Color3B>> before;
    for (size_t phase = 0; phase < kMaxClockPhases; ++phase) {
        const State entry = cycle->state_;
        const Color3B entryColor = node->getColor();
        for (size_t seen = 0; seen < before.size(); ++seen) {
            if (!sameFuture(before[seen].first, before[seen].second, entry, entryColor)) continue;
            clock->phases.back().next = seen;
            return clock;
        }
        before.emplace_back(entry, entryColor);
        cycle->computeStep(dt);
        Phase p;
        p.after = cycle->state_;
        p.color = node->getColor();
        p.startsOnEntry = !entry.stepStarted;
        p.entryColor = entryColor;
        p.next = phase + 1;
        clock->phases.push_back(p);
    }
    clock->phases.clear();
    return clock;
}

RefPtr<TintCycle> TintCycle::create(float stepDuration, Palette colors) {
    if (!colors) colors = std::make_shared<const std::vector<Color3B>>();
    return RefPtr<TintCycle>(new TintCycle(stepDuration, std::move(colors)));
}

RefPtr<TintCycle> TintCycle::create(float stepDuration, std::vector<Color3B> colors) {
    return create(stepDuration, std::make_shared<const std::vector<Color3B>>(std::move(colors)));
}

TintCycle::TintCycle(float stepDuration, Palette colors)
    : step_(stepDuration > 0.f ? stepDuration : 0.f), colors_(std::move(colors)) {}

void TintCycle::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    state_.index = 0;
    state_.stepStarted = false;
    aligned_ = true;
    phase_ = 0;
    onClock_ = false;
}

void TintCycle::findClock(float dt) {
    // A clock lives while some cycle holds it; the list forgets it then.
    static std::vector<std::weak_ptr<const Clock>> clocks;
    clock_ = nullptr;
    for (size_t i = 0; i < clocks.size();) {
        std::shared_ptr<const Clock> clock = clocks[i].lock();
        if (!clock) {
            clocks.erase(clocks.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (clock->colors == colors_.get() && clock->step == step_ && clock->dt == dt) {
            clock_ = std::move(clock);
            return;
        }
        ++i;
    }
    if (clocks.size() >= kMaxClocks) return;
    clock_ = Clock::workOut(colors_, step_, dt);
    clocks.push_back(clock_);
}

void TintCycle::paint(float progress) {
    const Color3B& end = (*colors_)[state_.index];
    const Color3B& start = state_.start;
    target_->setColor(Color3B(lerpByte(start.r, end.r, progress),
                              lerpByte(start.g, end.g, progress),
                              lerpByte(start.b, end.b, progress)));
}

float TintCycle::advance(float dt) {
    // On the clock: the phase's colour, unless the node was recoloured where a colour begins.
    if (onClock_ && dt == clock_->dt && !done_) {
        const Clock::Phase& phase = clock_->phases[phase_];
        if (!phase.startsOnEntry || target_->getColor() == phase.entryColor) {
            phase_ = phase.next;
            state_ = phase.after;
            target_->setColor(phase.color);
            return -1.f;
        }
    }
    if (done_ || colors_->empty() || !target_) return -1.f;
    if (aligned_ && (!clock_ || clock_->dt != dt || clock_->phases.empty())) {
        if (phase_ == 0) findClock(dt);
        aligned_ = clock_ && clock_->dt == dt && !clock_->phases.empty();
    }
    if (!aligned_) {
        onClock_ = false;
        return computeStep(dt);
    }
    const Clock::Phase& phase = clock_->phases[phase_];
    phase_ = phase.next;
    const float left = computeStep(dt);
    onClock_ = !done_ && sameFuture(state_, target_->getColor(), phase.after, phase.color);
    return left;
}

// The same arithmetic, step for step, as the composite it stands for, so every frame lands on
// the same colour.
float TintCycle::computeStep(float dt) {
    const size_t count = colors_->size();
    // A node's colour hook may stop this action.
    RefPtr<TintCycle> keep(this);
    for (int round = 0; round < kMaxRoundsPerStep; ++round) {
        while (state_.index < count) {
            if (!state_.stepStarted) {
                state_.stepStarted = true;
                state_.elapsed = 0.f;
                state_.start = target_->getColor();
            }
            state_.elapsed += dt;
            if (state_.elapsed < step_ - kActionTimeEpsilon) {
                paint(step_ > 0.f ? state_.elapsed / step_ : 1.f);
                return -1.f;
            }
            paint(1.f);
            if (done_) return -1.f;
            const float left = state_.elapsed - step_;
            dt = left > kActionTimeEpsilon ? left : 0.f;
            ++state_.index;
            state_.stepStarted = false;
        }
        state_.index = 0;
        if (step_ <= 0.f || dt <= 0.f) return -1.f;
    }
    return -1.f;
}

}  // namespace engine
