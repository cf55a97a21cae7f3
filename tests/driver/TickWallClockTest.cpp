// A replayed session's dates follow its ticks: the same script gives the same daily counts and
// advert pacing on every port.
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>

#include "driver/TickWallClock.h"
#include "engine/Clock.h"

namespace {

constexpr std::time_t kStart = 1767225600;  // 2026-01-01 00:00:00 UTC

TEST(TickWallClockTest, OneSecondPassesEverySixtyTicks) {
    const struct {
        uint64_t ticks;
        std::time_t expected;
    } cases[] = {
        {0, kStart},       {59, kStart},        {60, kStart + 1},
        {119, kStart + 1}, {3600, kStart + 60}, {60ull * 86400, kStart + 86400},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(driver::wallClockAfterTicks(kStart, c.ticks), c.expected) << c.ticks << " ticks";
    }
}

TEST(TickWallClockTest, TheInstalledClockReadsTheTicksWhenAsked) {
    uint64_t ticks = 0;
    driver::installTickWallClock(kStart, [&ticks] { return ticks; });
    EXPECT_EQ(engine::wallClockNow(), kStart);
    ticks = 61 * 60;
    EXPECT_EQ(engine::wallClockNow(), kStart + 61);
    engine::setWallClock(nullptr);
}

}  // namespace
