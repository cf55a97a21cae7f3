/*
 * Feeds a fixed-step clock made-up frame times in seconds and checks how many steps each one
 * answers, so the results depend on no display or real timer. A clock keeps unspent time between
 * calls, so the order of the calls in a test matters and each test builds its own.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "driver/FixedStepClock.h"

using driver::FixedStepClock;

namespace {

constexpr double kStep = FixedStepClock::kStepSeconds;

// Steps answered for each of the frame times.
std::vector<int> stepsFor(FixedStepClock& clock, const std::vector<double>& frameTimes) {
    std::vector<int> steps;
    // The clock comes by reference, so time left from one frame counts towards the next.
    for (double t : frameTimes) steps.push_back(clock.advance(t));
    return steps;
}

TEST(FixedStepClockTest, A60HzDisplayWithTimerJitterStepsOncePerFrame) {
    FixedStepClock clock(1.0 / 60.0);
    // Vsync'd frame times that wobble by up to 1.5 ms either way.
    std::vector<double> jittery;
    const double wobble[] = {0.0, 0.0015, -0.0015, 0.001, -0.0008, 0.0014, -0.0014};
    // Seven wobbles sum to +0.0002 s, so 600 frames gain about 0.0172 s, more than one step of
    // 1/60 s; adding up the raw times would owe an extra step.
    for (int i = 0; i < 600; ++i) jittery.push_back(kStep + wobble[i % 7]);
    std::vector<int> steps = stepsFor(clock, jittery);
    EXPECT_EQ(steps, std::vector<int>(600, 1));
}

TEST(FixedStepClockTest, UnsnappedJitterStillAveragesSixtyStepsASecond) {
    FixedStepClock clock;  // refresh rate unknown
    int total = 0;
    for (int i = 0; i < 600; ++i) total += clock.advance(i % 2 ? kStep * 1.1 : kStep * 0.9);
    EXPECT_EQ(total, 600);
}

TEST(FixedStepClockTest, FasterAndSlowerDisplaysKeepSixtyStepsASecond) {
    const double rates[] = {30.0, 75.0, 120.0, 144.0};
    for (double rate : rates) {
        SCOPED_TRACE(rate);
        FixedStepClock clock(1.0 / rate);
        int total = 0;
        for (int i = 0; i < static_cast<int>(rate) * 10; ++i) total += clock.advance(1.0 / rate);
        // Ten seconds of frames; a part of a step may be left over at the end, hence the tolerance
        // of one.
        EXPECT_NEAR(total, 600, 1);
    }
}

TEST(FixedStepClockTest, AFrameTwiceAsLongRunsTwoSteps) {
    FixedStepClock clock(1.0 / 60.0);
    EXPECT_EQ(clock.advance(kStep), 1);
    EXPECT_EQ(clock.advance(2 * kStep + 0.001), 2);
    EXPECT_EQ(clock.advance(kStep), 1);
}

TEST(FixedStepClockTest, ALongStallRunsABoundedCatchUp) {
    FixedStepClock clock(1.0 / 60.0);
    // Five seconds are worth 300 steps.
    EXPECT_EQ(clock.advance(5.0), FixedStepClock::kMaxStepsPerAdvance);
    // The stall's remaining time is dropped, not run later.
    EXPECT_EQ(clock.advance(kStep), 1);
}

TEST(FixedStepClockTest, NoTimeOrBadTimeRunsNothing) {
    FixedStepClock clock(1.0 / 60.0);
    EXPECT_EQ(clock.advance(0.0), 0);
    EXPECT_EQ(clock.advance(-1.0), 0);
    // NaN added to the stored time would stay there; the single step expected below shows that it
    // was not kept.
    EXPECT_EQ(clock.advance(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(clock.advance(kStep / 4), 0);
    EXPECT_EQ(clock.advance(kStep / 2), 1);  // half a step in at the start, a quarter, a half
    clock.reset();
    EXPECT_EQ(clock.advance(kStep / 4), 0);
}

}  // namespace
