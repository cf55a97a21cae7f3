/*
 * Derives the wall clock from a start time and a tick count, and installs that as the engine's
 * clock.
 */
#include "driver/TickWallClock.h"

#include <utility>

#include "engine/Clock.h"

namespace driver {

namespace {
constexpr uint64_t kTicksPerSecond = 60;
}

std::time_t wallClockAfterTicks(std::time_t start, uint64_t ticks) {
    // Integer division drops part seconds: ticks 0 to 59 give `start`, tick 60 gives `start` + 1.
    return start + static_cast<std::time_t>(ticks / kTicksPerSecond);
}

void installTickWallClock(std::time_t start, std::function<uint64_t()> ticks) {
    engine::setWallClock(
        [start, ticks = std::move(ticks)] { return wallClockAfterTicks(start, ticks()); });
}

}  // namespace driver
