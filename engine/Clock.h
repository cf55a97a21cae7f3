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

// A uniform 32-bit value: the system's cryptographic source (the kernel's getrandom) unless a
// seed or a source is set.
uint32_t random32();
// nullptr restores the system source.
void setRandomSource(std::function<uint32_t()> source);
// A deterministic generator (splitmix64) started at `seed`; each value is the upper 32 bits of
// the generator's next 64-bit output.
void seedRandom(uint64_t seed);
// Back to the system source.
void resetRandomSource();

}  // namespace engine
