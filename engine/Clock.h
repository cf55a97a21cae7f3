// Injectable sources of the wall clock and of 32-bit random numbers, so that tests and replays
// can fix them.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>

namespace engine {

// Seconds since the epoch, as the C library's time() answers.
std::time_t wallClockNow();
// nullptr restores the system clock.
void setWallClock(std::function<std::time_t()> source);

// A uniform 32-bit value: the system's cryptographic source unless a seed or a source is set.
uint32_t random32();
void setRandomSource(std::function<uint32_t()> source);
// A deterministic generator (splitmix64) started at `seed`.
void seedRandom(uint64_t seed);
// Back to the system source.
void resetRandomSource();

}  // namespace engine
