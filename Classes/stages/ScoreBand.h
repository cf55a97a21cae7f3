// Every mechanic tunes itself by the score in three bands: up to 7, 8 to 20, above 20.
#pragma once

constexpr int kLowBandTopScore = 7;
constexpr int kMiddleBandTopScore = 20;

template <class T>
constexpr T byScoreBand(int score, T low, T middle, T high) {
    if (score <= kLowBandTopScore) return low;
    if (score <= kMiddleBandTopScore) return middle;
    return high;
}

// A closed range of random integers.
struct RandRange {
    int low;
    int high;
};

// Frames until the next wave: 10 times an integer drawn from the score band's range.
int drawWaveInterval(int score, RandRange low, RandRange middle, RandRange high);
