#include "engine/TintCycle.h"

#include <utility>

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

}  // namespace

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
    index_ = 0;
    stepStarted_ = false;
}

void TintCycle::paint(float progress) {
    const Color3B& end = (*colors_)[index_];
    target_->setColor(Color3B(lerpByte(start_.r, end.r, progress),
                              lerpByte(start_.g, end.g, progress),
                              lerpByte(start_.b, end.b, progress)));
}

// The same arithmetic, step for step, as the composite it stands for, so every frame lands on
// the same colour.
float TintCycle::advance(float dt) {
    const size_t count = colors_->size();
    if (done_ || count == 0 || !target_) return -1.f;
    // A node's colour hook may stop this action.
    RefPtr<TintCycle> keep(this);
    for (int round = 0; round < kMaxRoundsPerStep; ++round) {
        while (index_ < count) {
            if (!stepStarted_) {
                stepStarted_ = true;
                elapsed_ = 0.f;
                start_ = target_->getColor();
            }
            elapsed_ += dt;
            if (elapsed_ < step_ - kActionTimeEpsilon) {
                paint(step_ > 0.f ? elapsed_ / step_ : 1.f);
                return -1.f;
            }
            paint(1.f);
            if (done_) return -1.f;
            const float left = elapsed_ - step_;
            dt = left > kActionTimeEpsilon ? left : 0.f;
            ++index_;
            stepStarted_ = false;
        }
        index_ = 0;
        if (step_ <= 0.f || dt <= 0.f) return -1.f;
    }
    return -1.f;
}

}  // namespace engine
