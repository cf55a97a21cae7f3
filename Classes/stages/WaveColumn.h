// The wave rule shared by the diamond enemies and the square blocks: a column of obstacles over
// the screen's height, entering just past its right edge. Odd waves are laid from the top down
// and are denser; even waves from the bottom up. The spacing narrows as the score grows.
#pragma once

#include "engine/Node.h"
#include "engine/Types.h"

struct WaveColumn {
    bool isTopDown = false;
    float spacing = 0.f;  // vertical distance between neighbours
    float top = 0.f;      // y of the first obstacle of a top-down wave
    int count = 0;
};

// Draws the wave's spacing and start height (random integers, in a fixed order). `unit` is the
// obstacle's width; a unit that is not positive gives an empty column and a log line.
WaveColumn planWaveColumn(int score, int waveCount, float unit, float windowHeight);

// Where obstacle `index` of the column stands; draws its sideways stagger (0, 2 or 3 units).
engine::Vec2 waveColumnPosition(const WaveColumn& column, int index, float unit, float headX,
                                float windowWidth);

// An obstacle whose box sticks out of the screen at the top or the bottom is moved out of sight
// above it, so no obstacle is ever cut by a screen edge.
void hideIfCutByScreen(engine::Node& obstacle, float unit, float windowHeight);
