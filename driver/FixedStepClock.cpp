/*
 * Gathers elapsed time, snapped to whole display refreshes when close, and pays it out in fixed
 * steps, carrying the remainder to the next call.
 */
#include "driver/FixedStepClock.h"

#include <algorithm>
#include <cmath>

namespace driver {
namespace {
// Starting half a step in keeps the step boundaries away from the display's frame times.
constexpr double kStartOffset = FixedStepClock::kStepSeconds * 0.5;
}  // namespace

FixedStepClock::FixedStepClock(double displayInterval)
    : displayInterval_(displayInterval > 0.0 ? displayInterval : 0.0), accumulated_(kStartOffset) {}

int FixedStepClock::advance(double elapsedSeconds) {
    if (!(elapsedSeconds > 0.0)) return 0;  // also refuses NaN
    if (displayInterval_ > 0.0) {
        double refreshes = std::round(elapsedSeconds / displayInterval_);
        // At 60 Hz the 2 ms limit applies, as 15% of a refresh is 2.5 ms; at 144 Hz the share is
        // smaller, about 1 ms.
        double tolerance = std::min(kSnapToleranceSeconds, displayInterval_ * kSnapToleranceShare);
        if (refreshes >= 1.0 &&
            std::fabs(elapsedSeconds - refreshes * displayInterval_) < tolerance)
            elapsedSeconds = refreshes * displayInterval_;
    }
    accumulated_ += elapsedSeconds;
    int steps = 0;
    while (accumulated_ >= kStepSeconds && steps < kMaxStepsPerAdvance) {
        accumulated_ -= kStepSeconds;
        ++steps;
    }
    // True only when the cap stopped the loop: after one second, 8 steps run and the rest is
    // dropped.
    if (accumulated_ >= kStepSeconds) accumulated_ = kStartOffset;
    return steps;
}

void FixedStepClock::reset() {
    accumulated_ = kStartOffset;
}

}  // namespace driver
