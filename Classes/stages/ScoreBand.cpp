/*
 * Draws an integer from the score band's range and scales it to frames: 7 becomes 70.
 */
#include "stages/ScoreBand.h"

#include "RandomInt.h"

namespace {
constexpr int kFramesPerIntervalStep = 10;
}

int drawWaveInterval(int score, RandRange low, RandRange middle, RandRange high) {
    const RandRange range = byScoreBand(score, low, middle, high);
    return kFramesPerIntervalStep * randomInt(range.low, range.high);
}
