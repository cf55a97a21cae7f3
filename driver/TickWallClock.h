#pragma once

#include <cstdint>
#include <ctime>
#include <functional>

namespace driver {

// A replayed session's wall clock: the given start, one second later every 60 ticks, so a seed, a
// start time and a script give the same dates (daily counts, advert pacing) on every port.
std::time_t wallClockAfterTicks(std::time_t start, uint64_t ticks);

// Installs that clock as the engine's, reading the ticks from `ticks` whenever the game asks.
void installTickWallClock(std::time_t start, std::function<uint64_t()> ticks);

}  // namespace driver
